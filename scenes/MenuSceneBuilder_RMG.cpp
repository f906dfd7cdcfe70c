// The real-money menu on the 720x1280 portrait screen: a top bar with the
// player and the coins, a column of buttons into a table, and the windows
// (setup, join by code, waiting screen, not enough coins) built hidden on top.
#include "scenes/MenuSceneBuilder_RMG.h"

#include "core/GameManager_RMG.h"
#include "engine/Device.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/Object.h"
#include "engine/SceneManager.h"
#include "engine/Text.h"
#include "menus/GameConfigurationController_RMG.h"
#include "menus/InitMenuScript_RMG.h"
#include "menus/SetMyData_RMG.h"
#include "online/ControlAvatars_RMG.h"
#include "online/PhotonNetworkManager_RMG.h"
#include "rest/APIManager_RMG.h"
#include "scenes/ArtLibrary.h"
#include "scenes/MenuWidgets.h"
#include "scenes/SharedImages.h"
#include "scenes/UiKit.h"

namespace ludo::scenes {

namespace {

using engine::Color;
using engine::Object;

// Publishes the two labels in menu, where they read empty and 0 until something writes them. A
// child's position is an offset from its parent's centre: the name at -140 in a bar centred on 360
// lands at x = 220.
void buildTopBar(Object* root, InitMenuScript_RMG& menu) {
  Object* bar = ui::make("TopBar", root, {360, 70}, {720, 120});
  menu.playerName = caption(bar, "PlayerName", {-140, 0}, {360, 44}, "", 30, Color::white());
  menu.playerName->alignment = engine::TextAlignment::MiddleLeft;
  ui::decoration("Coin", bar, {150, 0}, {48, 48}, ArtLibrary::sprite(ArtId::Coin));
  menu.coinsText = caption(bar, "Coins", {260, 0}, {160, 44}, "0", 30, Color::white());
  // The way back to the standard menu, as the back key with nothing open.
  onClick(ui::button("BackButton", root, {100, 160}, {160, 60}, ArtId::ButtonRed, "BACK", 26),
          [&menu] { menu.BackToMenu(); });
  ui::textObject("Title", root, {360, 230}, {640, 80}, "Real-money tables", 44);
}

// Needs layout.menu already set, and sets layout.setup, which buildJoinByCode() copies into its
// click handler; so this has to run first.
void buildSetup(Object* root, MenuSceneLayout_RMG& layout) {
  Object* w = animatedWindow("GameConfiguration_RMG", root, {620, 560}, "Choose a table");
  Object* panel = body(w);
  auto* setup = w->addComponent<GameConfigurationController_RMG>();
  layout.setup = setup;
  layout.menu->gameConfiguration = setup;
  caption(panel, "FeeCaption", {0, -150}, {300, 40}, "Entry fee", 26, ui::kMuted);
  setup->bidText = caption(panel, "bidText", {0, -90}, {240, 60}, "0", 44);
  setup->MinusButton = ui::button("MinusButton", panel, {-200, -90}, {70, 70}, ArtId::RoundButton, "-", 40);
  setup->PlusButton = ui::button("PlusButton", panel, {200, -90}, {70, 70}, ArtId::RoundButton, "+", 40);
  onClick(setup->MinusButton, [setup] { setup->ChangeBettingAmount(-1); });
  onClick(setup->PlusButton, [setup] { setup->ChangeBettingAmount(+1); });
  setup->startbutton = ui::button("startbutton", panel, {0, 100}, {360, 100}, ArtId::ButtonGreen, "Play", 36);
  onClick(setup->startbutton, [setup] { setup->startGame(); });
}

void buildJoinByCode(Object* root, MenuSceneLayout_RMG& layout) {
  Object* w = animatedWindow("joinContestPanel", root, {620, 460}, "Join a private table");
  layout.menu->joinContestPanel = w;
  Object* panel = body(w);
  layout.joinCode = ui::input("Code", panel, {0, -60}, {440, 80}, "8-digit code", engine::ContentType::IntegerNumber,
                              PhotonNetworkManager_RMG::kPrivateCodeDigits);
  // Copied into locals because the handler outlives this call: a captured layout reference would
  // dangle once the caller's layout is gone.
  auto* code = layout.joinCode;
  auto* setup = layout.setup;
  auto* menu = layout.menu;
  onClick(ui::button("JoinButton", panel, {0, 90}, {300, 90}, ArtId::ButtonGreen, "JOIN", 32), [code, setup, menu] {
    auto* rooms = GameManager_RMG::Instance().photonNetworkManager_RMG;
    // A short code is ignored without a message and the window stays open. The same constant is
    // the input's character limit, so a code that passes has its full length.
    if (rooms == nullptr || code->text().size() < PhotonNetworkManager_RMG::kPrivateCodeDigits) return;
    // The contest flag and the game type are set before the join is tried, and a false result
    // leaves them set; only startGame() is held back.
    menu->SetContestCreation(false);
    GameManager_RMG::Instance().type = MyGameType::Private;
    if (rooms->JoinPrivateRoom(code->text())) setup->startGame();
  });
}

// Hands the screen's parts to ControlAvatars_RMG and SetMyData_RMG. This is a plain window without
// the close button of the animated ones, so the way out built here is the cancel button.
void buildWaitingScreen(Object* root, MenuSceneLayout_RMG& layout) {
  Object* w = ui::window("MatchPlayers_RMG", root, {640, 760}, "Finding players");
  Object* panel = body(w);
  // The components live on an object that is always active: they register
  // at once and show and hide the screen themselves.
  Object* holder = ui::make("ControlAvatars_RMG", root, {0, 0}, {0, 0});
  auto* waiting = holder->addComponent<ControlAvatars_RMG>();
  auto* opener = holder->addComponent<SetMyData_RMG>();
  layout.waiting = waiting;
  layout.opener = opener;
  layout.menu->matchPlayers = w;
  waiting->matchPlayersCanvas = w;
  opener->controlAvatars_RMG = waiting;
  // Makes an own-avatar object and returns the object, not its Image. The create and join variants
  // get the same spot at y = -200, so showing both puts one over the other.
  auto ownPicture = [&](const char* name) {
    Object* place = ui::make(name, panel, {0, -200}, {140, 140});
    place->addComponent<engine::Image>(ArtLibrary::avatar(0))->raycastTarget = false;
    return place;
  };
  opener->createContestAvatar = ownPicture("createContestAvatar");
  opener->joinContestAvatar = ownPicture("joinContestAvatar");
  for (size_t slot = 0; slot < 3; ++slot) {
    // Slots 0, 1 and 2 land at x = -190, 0 and 190. The cast comes before the subtraction because
    // slot is unsigned, and 0 - 1 would wrap to a huge value.
    const float x = (static_cast<float>(slot) - 1.0f) * 190.0f;
    Object* searching = ui::decoration("Searching" + std::to_string(slot), panel, {x, 20}, {120, 120},
                                       ArtLibrary::sprite(ArtId::Spinner), ui::kMuted);
    waiting->OppoProgressBar[slot] = searching;
    Object* place = ui::make("Opponent" + std::to_string(slot), panel, {x, 20}, {140, 140});
    Object* picture = ui::make("Picture", place, {0, 0}, {120, 120});
    waiting->OppoAvatarImage[slot] = picture->addComponent<engine::Image>(ArtLibrary::avatar(1));
    // Only the outer object is switched off; the picture inside keeps its own state, so activating
    // OppoAvatar[slot] is enough to show it over the spinner.
    place->setActive(false);
    waiting->OppoAvatar[slot] = place;
  }
  Object* code = ui::make("RoomID", panel, {0, 170}, {520, 60});
  waiting->RoomIDText = caption(code, "Text", {0, 0}, {520, 60}, "", 34);
  code->setActive(false);
  waiting->RoomIDObject = code;
  waiting->CancelButton = ui::button("CancelButton", panel, {0, 280}, {300, 80}, ArtId::ButtonRed, "CANCEL", 28);
  onClick(waiting->CancelButton, [waiting] { waiting->cancelMatching(); });
  waiting->CancelButton->setActive(false);
  // One button is published under three fields across the two components, so showing or hiding it
  // through one of them affects the other two. In WaitingRoom.cpp CancelButton and
  // cancelGameButton are separate objects.
  waiting->cancelGameButton = waiting->CancelButton;
  opener->backButton = waiting->CancelButton;
}

// Runs before the windows exist, so the handlers hold the menu by reference and read
// gameConfiguration and joinContestPanel at the click. Copying those pointers here would miss what
// the later builders store.
void buildMainButtons(Object* root, InitMenuScript_RMG& menu) {
  // The argument is a mode number, not a count of players: 1 selects two players and 2 selects
  // four.
  onClick(ui::button("TwoPlayers", root, {360, 460}, {460, 110}, ArtId::ButtonGold, "2 PLAYERS", 36),
          [&menu] { menu.ShowGameConfiguration(1); });
  onClick(ui::button("FourPlayers", root, {360, 600}, {460, 110}, ArtId::ButtonGold, "4 PLAYERS", 36),
          [&menu] { menu.ShowGameConfiguration(2); });
  onClick(ui::button("CreateContest", root, {360, 740}, {460, 110}, ArtId::ButtonGreen, "CREATE PRIVATE", 32), [&menu] {
    if (menu.gameConfiguration == nullptr) return;
    // startGame() takes no arguments, so the flag, the game type and the controller's private-room
    // mark are all set before the call.
    menu.SetContestCreation(true);
    GameManager_RMG::Instance().type = MyGameType::Private;
    menu.gameConfiguration->setCreatedProvateRoom();
    menu.gameConfiguration->startGame();
  });
  onClick(ui::button("JoinContest", root, {360, 880}, {460, 110}, ArtId::ButtonBlue, "JOIN PRIVATE", 32),
          [&menu] { show(menu.joinContestPanel, true); });
}

}  // namespace

// The hook is moved into the closure because scenes are built after this function returns. Its
// layout is a local of that closure, so a hook may copy the pointers but must not keep the
// reference.
void MenuSceneBuilder_RMG::registerOn(engine::Device& device, std::function<void(MenuSceneLayout_RMG&)> afterBuild) {
  device.scenes().registerScene(kSceneName, [afterBuild = std::move(afterBuild)] {
    MenuSceneLayout_RMG layout = build();
    if (afterBuild) afterBuild(layout);
  });
}

// Reuses a live APIManager_RMG if there is one; the early return keeps a second from being
// created.
void MenuSceneBuilder_RMG::enter() {
  if (APIManager_RMG* api = APIManager_RMG::instance()) {
    api->LoginMenu();
    return;
  }
  // Its start runs the sign-in decision.
  engine::Object::create("APIManager_RMG")->addComponent<APIManager_RMG>();
}

// The menu component is added before the builders run because they write into it, and the setup
// window comes before the join window that uses its controller.
MenuSceneLayout_RMG MenuSceneBuilder_RMG::build() {
  ensureSharedImages();
  MenuSceneLayout_RMG layout;
  Object* root = ui::make("Canvas", nullptr, {0, 0}, {720, 1280});
  layout.root = root;
  ui::decoration("Background", root, {360, 640}, {720, 1280}, ArtLibrary::sprite(ArtId::Background));
  layout.menu = root->addComponent<InitMenuScript_RMG>();
  auto* rooms = ui::make("PhotonNetworkManager_RMG", root, {0, 0}, {0, 0})->addComponent<PhotonNetworkManager_RMG>();
  rooms->avatarSprites = ArtLibrary::avatars();
  rooms->apiManager_RMG = GameManager_RMG::Instance().apiManager_RMG;
  layout.rooms = rooms;
  buildTopBar(root, *layout.menu);
  buildMainButtons(root, *layout.menu);  // first: the windows are drawn over the buttons
  buildSetup(root, layout);
  buildJoinByCode(root, layout);
  buildWaitingScreen(root, layout);
  // Linked only here because the opener is made by buildWaitingScreen(), after the setup window.
  layout.setup->setMyData = layout.opener;
  Object* noCoins = animatedWindow("dialog", root, {600, 380}, "Not enough coins");
  caption(body(noCoins), "Body", {0, 20}, {540, 90}, "Your balance does not cover this table's entry fee.", 26);
  layout.setup->dialog = noCoins;
  // The setup controller and the menu share this one dialog object, so hiding it through either
  // hides it for both.
  layout.menu->noCoinsDialog = noCoins;
  return layout;
}

}  // namespace ludo::scenes
