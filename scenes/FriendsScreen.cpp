// [SECTION] Rows, [SECTION] Friends window, [SECTION] Dialogs.
#include "scenes/FriendsScreen.h"

#include "core/InviteRewardTextScript.h"
#include "engine/Button.h"
#include "engine/Device.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "online/FacebookManager.h"
#include "online/PlayFabManager.h"
#include "platform/accounts/AccountClient.h"
#include "platform/services/Services.h"
#include "scenes/ArtLibrary.h"
#include "scenes/GridLayout.h"
#include "scenes/MenuWidgets.h"
#include "scenes/UiKit.h"
#include "social/FacebookFriendsMenu.h"
#include "social/PhotonChatListener.h"
#include "social/PhotonChatListener2.h"

namespace ludo::scenes {

namespace {

using engine::Color;
using engine::Object;

// Shared by makeRow and the grid in buildFriendsScreen, so a row and its cell keep the same size.
constexpr float kRowWidth = 600;
constexpr float kRowHeight = 96;

// [SECTION] Rows

// One row: picture, name and status on the left, its buttons on the right.
Object* makeRow(Object* list, const char* inviteText, bool removable) {
  // The position is a placeholder, since the list's GridLayout places the rows.
  Object* row = ui::make("Friend", list, {0, 0}, {kRowWidth, kRowHeight});
  row->addComponent<engine::Image>(ArtLibrary::sprite(ArtId::PanelDark))->raycastTarget = false;
  Object* avatar = ui::make("Avatar", row, {-250, 0}, {80, 80});
  ui::decoration("Frame", avatar, {0, 0}, {80, 80}, ArtLibrary::sprite(ArtId::AvatarFrame));
  Object* picture = ui::decoration("FriendAvatar", avatar, {0, 0}, {60, 60}, ArtLibrary::avatar(0));
  picture->setActive(false);  // shown once the friend's record says which
  engine::Text* name = caption(row, "FriendName", {-60, -18}, {280, 40}, "", 28, Color::white());
  name->alignment = engine::TextAlignment::MiddleLeft;
  // A removable row starts as "Offline" until a status is known; the other kind has no status to
  // show and starts blank.
  engine::Text* status =
      caption(row, "Status", {-60, 20}, {280, 32}, removable ? "Offline" : "", 22, Color::hex(0xd03a3a));
  status->alignment = engine::TextAlignment::MiddleLeft;
  // A removable row shifts the invite button left to make room for the delete button, which is
  // centred at 262 and 56 wide. It spans 234 to 290, inside the row's right edge at 300.
  const float inviteX = removable ? 150 : 200;
  // No click handler is attached to either button here; the code that fills the row with a friend
  // has to do that, because the row does not yet know whom it shows.
  ui::button("InviteFriendButton", row, {inviteX, 0}, {170, 64}, ArtId::ButtonGreen, inviteText, 22);
  if (removable) ui::button("DeleteFriend", row, {262, 0}, {56, 56}, ArtId::ButtonRed, "X", 24);
  return row;
}

// [SECTION] Friends window

void buildConfirmDialog(Object* panel, FacebookFriendsMenu& menu) {
  // One dialog serves all the rows. KEEP just hides it and is wired here; REMOVE is handed to the
  // menu without a handler, because its action depends on the friend being asked about.
  Object* confirm = ui::make("ConfirmDialog", panel, {0, 0}, {560, 300});
  confirm->addComponent<engine::Image>(ArtLibrary::sprite(ArtId::Panel));
  menu.confirmDialog = confirm;
  menu.confirmDialogText = caption(confirm, "Text", {0, -60}, {500, 100}, "", 28);
  menu.confirmDialogButton = ui::button("YesButton", confirm, {-110, 80}, {190, 70}, ArtId::ButtonRed, "REMOVE", 24);
  Object* no = ui::button("NoButton", confirm, {110, 80}, {190, 70}, ArtId::ButtonBlue, "KEEP", 24);
  onClick(no, [confirm] { confirm->setActive(false); });
  confirm->setActive(false);
}

}  // namespace

// Puts the menu component on a holder, gives it the window, list and row factories, and adds the
// button that opens it. The component is returned as a plain pointer; the holder under `root` owns
// it.
FacebookFriendsMenu* buildFriendsScreen(Object* root) {
  // The holder stays active so the screen registers while its window is hidden.
  Object* holder = ui::make("FriendsScreen", root, {0, 0}, {0, 0});
  auto* menu = holder->addComponent<FacebookFriendsMenu>();
  Object* w = ui::window("FriendsMenu", root, {660, 1120}, "Friends");
  Object* panel = body(w);
  menu->friendsMenu = w;
  // Index i holds library picture i, so the order has to stay that of ArtLibrary, which has 12
  // avatars.
  for (int i = 0; i < 12; ++i) menu->playersAvatars.push_back(ArtLibrary::avatar(i));

  engine::InputField* filter = ui::input("FilterInputField", panel, {0, -420}, {600, 64}, "Search friends");
  menu->filterInputField = filter;
  // The listener is tied to the menu's lifetime, so it does not call a menu that is gone. The new
  // text is ignored because FilterFriends takes no argument, which is why filterInputField is set
  // first.
  filter->onValueChanged.addListener(menu->lifetime(), [menu](const std::string&) { menu->FilterFriends(); });

  Object* list = ui::make("List", panel, {0, 40}, {kRowWidth, 800});
  // Cells as wide as the list leave room for one column. Rows repeat every 96 + 10 = 106 pixels,
  // so seven take 732 of the list's 800 and an eighth would need 838.
  list->addComponent<GridLayout>(engine::Vec2{kRowWidth, kRowHeight}, engine::Vec2{0, 10}, 1);
  menu->list = list;
  // The factories build a new row under the given parent at each call. The first kind can be
  // invited; the second can also be challenged by its button's label and removed.
  menu->friendPrefab = [](Object* parent) { return makeRow(parent, "INVITE", false); };
  menu->friendPrefab2 = [](Object* parent) { return makeRow(parent, "CHALLENGE", true); };

  Object* reward = ui::textObject("InviteReward", panel, {0, 490}, {600, 40}, "", 24, ui::kMuted);
  reward->addComponent<InviteRewardTextScript>();
  // Half of the 660x1120 window less 46 puts the centre at (284, -514), so these numbers follow
  // the window's size.
  Object* close = ui::iconButton("CloseButton", panel, {330 - 46, -560 + 46}, Icon::Close);
  onClick(close, [menu] { menu->hideFriends(); });
  // Added after the list and the other controls so that it lies over them when shown.
  buildConfirmDialog(panel, *menu);

  // The top bar has to exist by now for the button to land in it. Without one the button goes on
  // `root`, where the same (50, 10) is measured from a different parent.
  Object* bar = root->findChild("TopBar");
  Object* button = ui::button("FriendsButton", bar != nullptr ? bar : root, {50, 10}, {64, 64}, ArtId::RoundButton, "");
  ui::textObject("Icon", button, {0, -2}, {60, 60}, "\u263A", 38);
  // Friends live on the account service: a player who has not been online
  // in this run is signed in first, and the list fills in the open window
  // once the chat service has them.
  onClick(button, [menu] {
    // Looked up at each click, so the answer is that of the device current then. A game without
    // the service logs a warning and leaves the window closed.
    platform::AccountClient* accounts = engine::Device::current().services().accounts.get();
    if (accounts == nullptr) {
      engine::debugLogWarning("Friends: this game has no account service to ask");
      return;
    }
    PlayFabManager& manager = FacebookManager::onlineManager();
    // A signed-in player goes straight to the request for friends; this branch does not open the
    // window itself.
    if (accounts->isClientLoggedIn()) {
      manager.GetPlayfabFriends();
      return;
    }
    engine::debugLog("Friends: signing in to read the list");
    // The window opens before the login starts, so the player sees it while signing in.
    menu->showScreen();
    manager.Login();
  });
  return menu;
}

// [SECTION] Dialogs

PhotonChatListener* buildInvitationDialog(Object* root) {
  // The holder stays active so the dialog registers and its time-out runs while hidden.
  Object* holder = ui::make("InvitationDialog", root, {360, 640}, {720, 1280});
  auto* dialog = holder->addComponent<PhotonChatListener>();
  // The component sits on the holder and just this child is switched, which keeps the component
  // running while nothing shows.
  Object* w = ui::make("Window", holder, {0, 0}, {720, 1280});
  w->addComponent<engine::Image>(ArtLibrary::sprite(ArtId::Veil));
  Object* panel = ui::make("Panel", w, {0, 0}, {600, 420});
  panel->addComponent<engine::Image>(ArtLibrary::sprite(ArtId::Panel));
  dialog->window = w;
  dialog->text = caption(panel, "Text", {0, -110}, {540, 110}, "", 30);
  Object* payout = ui::make("Payout", panel, {0, 0}, {240, 56});
  payout->addComponent<engine::Image>(ArtLibrary::sprite(ArtId::PanelDark))->raycastTarget = false;
  ui::decoration("Coin", payout, {-80, 0}, {40, 40}, ArtLibrary::sprite(ArtId::Coin));
  dialog->payoutCoinsText = caption(payout, "PayoutCoins", {20, 0}, {160, 50}, "0", 30, Color::hex(0xffd23f));
  // ACCEPT spans x -240 to -20 and REJECT 20 to 240, while OK spans -110 to 110 on the same line.
  // OK would overlap the pair, so a message has to show either the two or OK alone.
  dialog->acceptButton = ui::button("AcceptButton", panel, {-130, 130}, {220, 80}, ArtId::ButtonGreen, "ACCEPT", 28);
  dialog->rejectButton = ui::button("RejectButton", panel, {130, 130}, {220, 80}, ArtId::ButtonRed, "REJECT", 28);
  dialog->okButton = ui::button("OkButton", panel, {0, 130}, {220, 80}, ArtId::ButtonBlue, "OK", 28);
  // The dialog is hidden before the join starts, and both calls carry the same "accepted" text.
  onClick(dialog->acceptButton, [dialog] {
    dialog->hideDialog("accepted");
    dialog->JoinRoom("accepted");
  });
  onClick(dialog->rejectButton, [dialog] { dialog->reject(); });
  onClick(dialog->okButton, [dialog] { dialog->hideDialog("ok"); });
  w->setActive(false);
  return dialog;
}

// Follows the invitation dialog's pattern of an active holder with a hidden window, but without a
// veil: the window covers just 560x300. The added-friend window belongs to the caller and is only
// passed on.
PhotonChatListener2* buildFriendRequestDialog(Object* root, Object* addedFriendWindow) {
  Object* holder = ui::make("FriendRequestDialog", root, {360, 640}, {720, 1280});
  auto* dialog = holder->addComponent<PhotonChatListener2>();
  Object* w = ui::make("Window", holder, {0, 0}, {560, 300});
  w->addComponent<engine::Image>(ArtLibrary::sprite(ArtId::Panel));
  dialog->window = w;
  dialog->addedFriendWindow = addedFriendWindow;
  dialog->text = caption(w, "Text", {0, -60}, {500, 100}, "", 28);
  dialog->acceptButton = ui::button("AcceptButton", w, {-110, 80}, {190, 70}, ArtId::ButtonGreen, "ADD", 26);
  dialog->rejectButton = ui::button("RejectButton", w, {110, 80}, {190, 70}, ArtId::ButtonRed, "NO", 26);
  onClick(dialog->acceptButton, [dialog] { dialog->accept(); });
  // Declining just hides the dialog with its reason, whereas the invitation dialog calls a
  // separate reject().
  onClick(dialog->rejectButton, [dialog] { dialog->hideDialog("rejected"); });
  w->setActive(false);
  return dialog;
}

}  // namespace ludo::scenes
