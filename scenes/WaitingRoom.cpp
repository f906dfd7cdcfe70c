// The waiting room on the 720x1280 screen: own place at the top, "VS", the
// opponents' row, the search line or the room's code, and the controls at
// the foot. Opponent places sit over their searching indicators, so a place
// that empties shows its search again.
#include "scenes/WaitingRoom.h"

#include <string>

#include "engine/AudioSource.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "menus/EnterPrivateCodeDialogController.h"
#include "menus/GameConfigrationController.h"
#include "menus/InitMenuScript.h"
#include "online/ControlAvatars.h"
#include "online/LodingWaitingTimer.h"
#include "online/SetMyData.h"
#include "scenes/ArtLibrary.h"
#include "scenes/KeyActions.h"
#include "scenes/MenuWidgets.h"
#include "scenes/Spin.h"
#include "scenes/UiKit.h"

namespace ludo::scenes {

namespace {

using engine::Color;
using engine::Object;
using engine::Vec2;

constexpr Color kGold = Color::hex(0xffd23f);

// A framed picture with a name under it; returns the picture.
engine::Image* place(Object* parent, Vec2 frameSize, engine::Text*& name) {
  ui::decoration("Frame", parent, {0, 0}, frameSize, ArtLibrary::sprite(ArtId::AvatarFrame));
  // The picture fills 78% of the frame, so a 150 frame holds a 117 picture. It starts without a
  // sprite.
  Object* picture = ui::decoration("Picture", parent, {0, 0}, {frameSize.x * 0.78f, frameSize.y * 0.78f}, nullptr);
  // Written through the reference parameter, so the caller's field receives the label. For a 150
  // frame the name sits at 75 + 28 = 103, the same height as the "Searching..." line it takes the
  // place of.
  name = caption(parent, "Name", {0, frameSize.y / 2 + 28}, {210, 40}, "", 24, Color::white());
  return picture->getComponent<engine::Image>();
}

// Each call adds a separate source, so the arrival and departure sounds keep their own clips on
// the same object. Nothing is played here.
engine::AudioSource* sound(Object* on, SoundKind kind) {
  auto* source = on->addComponent<engine::AudioSource>();
  source->clip = ArtLibrary::sound(kind);
  return source;
}

// Builds three slots at x = -220, 0 and 220 and stores their parts under the same index in the
// arrays of ControlAvatars, so entry i always means one slot.
void buildOpponentPlaces(Object* screen, ControlAvatars& avatars) {
  for (size_t i = 0; i < 3; ++i) {
    Object* slot = ui::make("Slot" + std::to_string(i), screen, {(static_cast<float>(i) - 1) * 220, -30}, {200, 260});
    Object* searching = ui::make("Searching", slot, {0, 0}, {200, 260});
    ui::decoration("Frame", searching, {0, 0}, {150, 150}, ArtLibrary::sprite(ArtId::AvatarFrame),
                   Color::hex(0x8890b8));
    ui::decoration("Spinner", searching, {0, 0}, {80, 80}, ArtLibrary::sprite(ArtId::Spinner))->addComponent<Spin>();
    caption(searching, "Text", {0, 103}, {210, 40}, "Searching...", 22, Color::hex(0xb8bad6));
    avatars.OppoProgressBar[i] = searching;

    // Made after the searching indicator and at the same spot, so it is drawn over it; hiding the
    // opponent uncovers the search again.
    Object* opponent = ui::make("Opponent", slot, {0, 0}, {200, 260});
    avatars.OppoAvatarImage[i] = place(opponent, {150, 150}, avatars.opponentNameTexts[i]);
    avatars.OppoAvatar[i] = opponent;

    // A friend is asked in by the room's code.
    Object* invite = ui::button("InviteButton", slot, {0, 160}, {170, 56}, ArtId::ButtonBlue, "INVITE", 22);
    onClick(invite, [&avatars] { avatars.ShareCode(); });
    avatars.InviteToJoinButtons[i] = invite;
    // Only the opponent and the invite button start hidden. The slot and its indicator stay on, so
    // a newly opened room shows three searches.
    opponent->setActive(false);
    invite->setActive(false);
  }
}

void buildCodeArea(Object* screen, ControlAvatars& avatars) {
  Object* code = ui::make("RoomID", screen, {0, 240}, {600, 150});
  code->addComponent<engine::Image>(ArtLibrary::sprite(ArtId::PanelDark))->raycastTarget = false;
  caption(code, "Caption", {0, -50}, {560, 36}, "Your room's code", 24, Color::hex(0xb8bad6));
  // "Fetching..." stands in until the room's code is written into this label.
  avatars.RoomIDText = caption(code, "RoomIDText", {-80, 4}, {380, 64}, "Fetching...", 48, kGold);
  onClick(ui::button("ShareButton", code, {200, 4}, {160, 64}, ArtId::ButtonGreen, "SHARE", 24),
          [&avatars] { avatars.ShareCode(); });
  caption(code, "Help", {0, 52}, {560, 32}, "Friends type it in JOIN WITH A CODE", 20, Color::hex(0xb8bad6));
  avatars.RoomIDObject = code;
  code->setActive(false);
}

void buildNotices(Object* screen, ControlAvatars& avatars) {
  // A join by code that the service turned down: the screen closes with the notice.
  Object* failed = ui::window("FailedToJoinRoomWindow", screen, {560, 380}, "Could not join");
  caption(body(failed), "Body", {0, -10}, {500, 90}, "No open room has this code.", 26);
  onClick(ui::button("OkButton", body(failed), {0, 110}, {220, 80}, ArtId::ButtonGreen, "OK", 28), [failed, &avatars] {
    // The notice is a child of the screen, so it is switched off itself; hiding only the screen
    // would leave it up for the next opening.
    failed->setActive(false);
    engine::show(avatars.matchPlayersCanvas, false);
    // Looked up at the click, because buildWaitingRoom() assigns searchEnded after this notice is
    // built. An unset callback is skipped.
    if (avatars.searchEnded) avatars.searchEnded();
  });
  avatars.FailedToJoinRoomWindow = failed;

  // Built without a button, so whoever shows this notice through cantPlayNowOppo must also hide
  // it.
  Object* gone = ui::window("cantPlayNowOppo", screen, {560, 320}, "");
  caption(body(gone), "Body", {0, 0}, {500, 120}, "Your opponent can't play right now.", 28);
  avatars.cantPlayNowOppo = gone;
}

}  // namespace

// Creates the components first, then builds the screen and hands its parts to them. The screen is
// centred on 360, 640, so positions inside it are offsets from the middle: the title at -540
// appears at y = 100.
void buildWaitingRoom(Object* root, InitMenuScript& menu) {
  // The components live on a holder that stays active, so they start with the
  // menu; the screen itself is built hidden.
  Object* holder = ui::make("WaitingRoom", root, {0, 0}, {0, 0});
  auto* avatars = holder->addComponent<ControlAvatars>();
  auto* opener = holder->addComponent<SetMyData>();
  Object* screen = ui::make("MatchPlayers", holder, {360, 640}, {720, 1280});
  screen->setActive(false);
  screen->addComponent<engine::Image>(ArtLibrary::sprite(ArtId::Background));  // covers the menu and its clicks
  avatars->matchPlayersCanvas = screen;
  opener->controlAvatars = avatars;
  menu.matchPlayer = screen;

  ui::textObject("Title", screen, {0, -540}, {560, 70}, "Finding opponents", 44, kGold);
  Object* back = ui::iconButton("BackButton", screen, {-300, -540}, Icon::Back);
  onClick(back, [avatars] { avatars->cancelMatching(); });
  opener->backButton = back;
  // The wait's countdown; when it runs out, the back button comes even to a player who joined a room.
  Object* countdown = ui::textObject("Countdown", screen, {300, -540}, {90, 60}, "30", 34, kGold);
  auto* timer = countdown->addComponent<LodingWaitingTimer>();
  timer->m_text = countdown->getComponent<engine::Text>();
  // The timer and SetMyData hold the same back button, so a change made by one is seen by the
  // other.
  timer->backBtn = back;

  Object* me = ui::make("Me", screen, {0, -360}, {220, 260});
  // place() also fills opener->myName, so this must come before the next line, which uses that
  // pointer.
  opener->avatar = place(me, {190, 190}, opener->myName);
  opener->myName->fontSize = 28;

  avatars->versus1 = ui::textObject("versus1", screen, {0, -165}, {300, 90}, "VS", 72, kGold);
  avatars->versus2 = ui::textObject("versus2", screen, {0, -165}, {500, 90}, "PRIVATE ROOM", 52, kGold);
  // Both headings share one spot, so just one should be active at a time; the room starts with
  // "VS".
  avatars->versus2->setActive(false);
  buildOpponentPlaces(screen, *avatars);

  Object* search = ui::make("SearchProgress", screen, {0, 200}, {600, 60});
  caption(search, "Text", {0, 0}, {600, 50}, "Looking for players at your table", 26, Color::hex(0xb8bad6));
  avatars->progressBars.push_back(search);
  // The code panel covers y = 165 to 315 and the search line y = 170 to 230, so they overlap and
  // are meant to be shown in turn. The panel starts hidden.
  buildCodeArea(screen, *avatars);

  avatars->StartPrivateButton = ui::button("StartButton", screen, {0, 370}, {360, 90}, ArtId::ButtonGreen, "START", 34);
  onClick(avatars->StartPrivateButton, [avatars] { avatars->StartGamePrivate(); });
  avatars->StartPrivateButton->setActive(false);
  // The search's cancel and the private room's cancel sit in one place; either leaves while the player is alone.
  avatars->cancelGameButton =
      ui::button("cancelGameButton", screen, {0, 470}, {300, 84}, ArtId::ButtonRed, "CANCEL", 30);
  onClick(avatars->cancelGameButton, [avatars] { avatars->cancelMatching(); });
  avatars->CancelButton = ui::button("CancelButton", screen, {0, 470}, {300, 84}, ArtId::ButtonRed, "CANCEL", 30);
  onClick(avatars->CancelButton, [avatars] { avatars->cancelMatching(); });
  // Its twin cancelGameButton stays visible, so the room opens with one cancel control; both call
  // cancelMatching().
  avatars->CancelButton->setActive(false);
  // Built after the other widgets so that the notices lie over them.
  buildNotices(screen, *avatars);

  avatars->playerJoin = sound(screen, SoundKind::OpponentTurn);
  avatars->playerLeft = sound(screen, SoundKind::PlayerLeft);
  // Reads menu.gameConfiguration when the search ends, not now, so the setup may be assigned after
  // this room is built.
  avatars->searchEnded = [&menu] {
    if (menu.gameConfiguration) menu.gameConfiguration->searchEnded();
  };
}

void buildPrivateCodeDialog(Object* root, InitMenuScript& menu) {
  Object* w = animatedWindow("EnterPrivateCodeDialog", root, {600, 520}, "Join a private room");
  // Despite the field's name, this is the join-by-code dialog and not the setup window.
  menu.GameConfigurationScreenDialog = w;
  Object* panel = body(w);
  auto* dialog = w->addComponent<EnterPrivateCodeDialogController>();
  // Copied at build time, unlike in the searchEnded callback, so menu.gameConfiguration must be
  // set before this function is called.
  dialog->GameConfiguration = menu.gameConfiguration;
  caption(panel, "Caption", {0, -120}, {540, 40}, "Type the code your friend shared", 24, ui::kMuted);
  dialog->inputField =
      ui::input("inputField", panel, {0, -50}, {440, 80}, "Room code", engine::ContentType::Alphanumeric, 16);
  // The field takes the label's object rather than its Text, so the controller can switch the
  // whole message on or off.
  dialog->confirmationText =
      &caption(panel, "confirmationText", {0, 20}, {540, 40}, "A room code has 8 characters", 24, ui::kError)
           ->gameObject();
  Object* join = ui::button("JoinButton", panel, {0, 130}, {300, 90}, ArtId::ButtonGreen, "JOIN", 32);
  dialog->joinButton = join->getComponent<engine::Button>();
  onClick(join, [dialog] { dialog->JoinByRoomID(); });
  w->addComponent<ReturnSubmits>(
      [dialog] {
        // The return key does not go through the button, so it has to check for itself that
        // joining is enabled; without this a disabled JOIN could still be submitted from the
        // keyboard.
        if (dialog->joinButton->interactable()) dialog->JoinByRoomID();
      },
      std::vector{dialog->inputField});
}

}  // namespace ludo::scenes
