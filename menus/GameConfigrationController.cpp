/*
 * Gathers the choices for a match and starts it. The kind, mode, player count and table live in
 * the GameManager session, not here: the buttons and toggles write them, the labels and startGame
 * read them. open() sets the kind before it shows the screen, because onEnable picks the table
 * list and labels by it. startGame waits for the lobby, checks the coins, then branches into a
 * random game, a joined private room or a new one.
 */
#include "menus/GameConfigrationController.h"

#include <vector>

#include "core/GameManager.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "menus/InitMenuScript.h"
#include "menus/TableStepping.h"
#include "online/ControlAvatars.h"
#include "online/Matchmaking.h"
#include "online/PlayFabManager.h"
#include "online/SetMyData.h"

namespace ludo {

namespace {

// Every kind but TwoPlayer uses the four-player list, so three-player and private matches share
// its tables. Without a menu, the static empty list gives the returned reference something lasting
// to refer to.
const std::vector<Betting>& tablesFor(MyGameType type) {
  static const std::vector<Betting> none;
  InitMenuScript* menu = InitMenuScript::Instance();
  if (!menu) return none;
  return type == MyGameType::TwoPlayer ? menu->twoPlayerBetting() : menu->fourPlayerBetting();
}

}  // namespace

int& GameConfigrationController::NumberOfPlayers() { return GameManager::Instance().NumberOfPlayers; }

void GameConfigrationController::awake() { NumberOfPlayers() = 2; }

void GameConfigrationController::open(int index) {
  GameManager& session = GameManager::Instance();
  if (startbuttonText) startbuttonText->text = "Play";
  // A private setup already on screen keeps its kind whatever index is passed: open(0) then leaves
  // the type Private and the button at "Create".
  if (session.type == MyGameType::Private && screen && screen->activeSelf()) {
    if (startbuttonText) startbuttonText->text = "Create";
    return;
  }
  // The waiting room counts its places by the player count of the kind chosen here.
  switch (index) {
    case 0:
      session.type = MyGameType::TwoPlayer;
      session.currentBettingIndex = 0;
      NumberOfPlayers() = 2;
      break;
    case 1:
      session.type = MyGameType::FourPlayer;
      NumberOfPlayers() = 4;
      break;
    case 2:
      session.type = MyGameType::Private;
      session.currentBettingIndex = 0;
      NumberOfPlayers() = 4;
      if (startbuttonText) startbuttonText->text = "Create";
      break;
    case 3:
      session.type = MyGameType::ThreePlayer;
      NumberOfPlayers() = 3;
      break;
    default: break;
  }
  InitMenuScript::showPanel(screen, true);
}

void GameConfigrationController::onEnable() {
  GameManager& session = GameManager::Instance();
  // modes[i] belongs to Toggles[i]. The listeners added here are taken off in onDisable; otherwise
  // every reopening would add another set.
  for (size_t i = 0; i < Toggles.size(); ++i) {
    if (!Toggles[i]) continue;
    const MyGameMode mode = modes[i];
    Toggles[i]->onValueChanged.addListener([this, mode](bool on) { ChangeGameMode(on, mode); });
  }
  // Stepping forward and back refreshes the display and the buttons without moving.
  ChangeBettingAmount(+1);
  ChangeBettingAmount(-1);
  if (Toggles[0]) Toggles[0]->setIsOn(true);
  // Set directly too, so the mode does not hang on the first toggle being present or reporting a
  // change.
  session.mode = MyGameMode::Classic;
  if (startbutton) startbutton->setActive(true);
  engine::show(CreateRoomFailed, false);
  engine::show(ConnectingPanel, false);
  showKind();
}

void GameConfigrationController::showKind() {
  const GameManager& session = GameManager::Instance();
  const bool privateRoom = session.type == MyGameType::Private;
  if (privateRoomJoin) privateRoomJoin->setActive(session.type == MyGameType::ThreePlayer || privateRoom);
  if (startbuttonText) startbuttonText->text = privateRoom ? "Create" : "Play";
  if (kindText)
    kindText->text = privateRoom                               ? "Private room: friends join with its code"
                     : session.type == MyGameType::TwoPlayer   ? "Two players"
                     : session.type == MyGameType::ThreePlayer ? "Three players"
                                                               : "Four players";
}

void GameConfigrationController::choosePrivateRoom() {
  GameManager& session = GameManager::Instance();
  session.type = MyGameType::Private;
  session.currentBettingIndex = 0;
  NumberOfPlayers() = 4;  // a private room has room for three guests
  // These steps must follow the type change, because ChangeBettingAmount chooses its table list by
  // session.type.
  ChangeBettingAmount(+1);
  ChangeBettingAmount(-1);
  showKind();
}

// Gives back the start button that startGame hid, so the player can try again.
void GameConfigrationController::searchEnded() {
  if (startbutton) startbutton->setActive(true);
}

void GameConfigrationController::onDisable() {
  for (auto* toggle : Toggles)
    if (toggle) toggle->onValueChanged.removeAllListeners();
  if (privateRoomJoin) privateRoomJoin->setActive(false);
  // The silent setters put the toggles back for the next opening without reporting a change, so
  // session.mode keeps the player's choice after the screen closes.
  if (Toggles[0]) Toggles[0]->setIsOnWithoutNotify(true);
  for (size_t i = 1; i < Toggles.size(); ++i)
    if (Toggles[i]) Toggles[i]->setIsOnWithoutNotify(false);
}

void GameConfigrationController::ChangeBettingAmount(int x) {
  GameManager& session = GameManager::Instance();
  stepTable(session, tablesFor(session.type), x, MinusButton, PlusButton);
  ShowBettingText();
}

// Switches the kind and goes back to the first table, if there is one; the player count is left to
// SetNoOfPlayers. An index other than 0 or 1 changes nothing.
void GameConfigrationController::selectPlayers(int index) {
  GameManager& session = GameManager::Instance();
  if (index == 1) {
    session.type = MyGameType::FourPlayer;
    session.currentBettingIndex = 0;
    if (const auto& tables = tablesFor(session.type); !tables.empty()) makeTableCurrent(session, tables.front());
  } else if (index == 0) {
    session.type = MyGameType::TwoPlayer;
    session.currentBettingIndex = 0;
    if (const auto& tables = tablesFor(session.type); !tables.empty()) makeTableCurrent(session, tables.front());
  }
}

void GameConfigrationController::SetNoOfPlayers(int index) {
  selectPlayers(index);
  if (index == 0 || index == 1) SetNumberOfPlayers2(index == 0 ? 2 : 4);
  ChangeBettingAmount(+1);
  ChangeBettingAmount(-1);
  showKind();
}

void GameConfigrationController::ChangeGameMode(bool isActive, MyGameMode mode) {
  // Ignoring the change to off lets the toggle that loses the choice report before or after the
  // new one without overwriting its mode.
  if (isActive) GameManager::Instance().mode = mode;
}

void GameConfigrationController::SetNumberOfPlayers2(int n) { NumberOfPlayers() = n; }

void GameConfigrationController::ShowBettingText() {
  const GameManager& session = GameManager::Instance();
  if (bidText) bidText->text = std::to_string(session.currentBetAmount);
  if (WinText) WinText->text = std::to_string(session.currentWinningAmount);
}

// Undoes the flag JoinByRoomID sets, so that startGame creates a private room instead of treating
// it as joined.
void GameConfigrationController::setCreatedProvateRoom() { GameManager::Instance().JoinedByID = false; }

void GameConfigrationController::HideThisScreen() { InitMenuScript::showPanel(screen, false); }

// fromWhere is used for the log alone. A retry starts again at the readiness check, so a start may
// wait more than once before it goes through.
void GameConfigrationController::startGame(int fromWhere) {
  GameManager& session = GameManager::Instance();
  Matchmaking& matchmaking = Matchmaking::current();
  // Whatever the start has to wait for, the lobby's room list brings it back here.
  // Closing the setup meanwhile drops the start.
  auto waitForLobby = [this, &matchmaking] {
    matchmaking.continueWhenConnected(guarded([this] {
      if (ConnectingPanel && ConnectingPanel->activeInHierarchy()) startGame(4);
    }));
  };
  switch (matchmaking.readiness()) {
    case Matchmaking::Readiness::NotConnected: {
      // Connecting, or not connected at all: sign in (once per wait), then the lobby's list continues.
      const bool waiting = ConnectingPanel && ConnectingPanel->activeSelf();
      // The value of waiting has to be read before this line; read after it, an existing panel
      // would count as already waiting and Login would not be called.
      engine::show(ConnectingPanel, true);
      waitForLobby();
      if (!waiting) matchmaking.manager().Login();
      engine::debugLog("Online play is waiting for the game server");
      return;
    }
    case Matchmaking::Readiness::Connected:
      engine::show(ConnectingPanel, true);
      waitForLobby();
      matchmaking.manager().GetPhotonToken();
      return;
    case Matchmaking::Readiness::InLobby: engine::show(ConnectingPanel, false); break;
  }
  // Winnings count with the coins: 300 coins and 200 won cover a fee of 500, while a fee of 501
  // opens the dialog. Standing before the branches, the check also applies to guests who join by
  // code, and a failed check leaves the start button as it was.
  if (session.coinsCount + session.winAmount < session.currentBetAmount) {
    InitMenuScript::showPanel(session.dialog, true);
    return;
  }
  if (startbutton) startbutton->setActive(false);
  if (session.currentBetting)
    engine::debugLog("Table " + std::to_string(session.currentBetting->id) + ": fee " +
                     std::to_string(session.currentBetAmount) + ", prize " +
                     std::to_string(session.currentWinningAmount));
  engine::debugLog("Matchmaking starts (" + std::to_string(fromWhere) + ") for " +
                   std::to_string(session.currentBetAmount) + " coins");
  if (session.type != MyGameType::Private) {
    matchmaking.startRandomGame();
    return;
  }
  SetMyData* waitingRoom = SetMyData::current();
  // The code dialog calls here after its join request was accepted, so opening the waiting room is
  // all that is left.
  if (session.JoinedByID) {
    if (waitingRoom) waitingRoom->MatchPlayer();
    return;
  }
  PlayFabManager& manager = matchmaking.manager();
  // An old failure message must go first, because its visibility is read after CreatePrivateRoom
  // as the sign of an immediate failure, which keeps the waiting room closed.
  engine::show(CreateRoomFailed, false);
  // A private room whose name is taken is reported on this screen, also when
  // the service says so after the waiting room opened.
  manager.showCreateRoomFailed = guarded([this] {
    engine::show(CreateRoomFailed, true);
    engine::show(ConnectingPanel, false);
    if (ControlAvatars* screen = GameManager::Instance().controlAvatars)
      engine::show(screen->matchPlayersCanvas, false);
  });
  manager.CreatePrivateRoom();
  if (CreateRoomFailed && CreateRoomFailed->activeSelf()) return;
  if (waitingRoom) waitingRoom->MatchPlayer();
  if (startbutton) startbutton->setActive(true);
}

}  // namespace ludo
