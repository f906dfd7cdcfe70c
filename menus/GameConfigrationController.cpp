#include "menus/GameConfigrationController.h"

#include <algorithm>
#include <vector>

#include "core/GameManager.h"
#include "engine/Button.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "menus/InitMenuScript.h"
#include "online/PlayFabManager.h"
#include "platform/rooms/RoomClient.h"

namespace ludo {

namespace {

const std::vector<Betting>& tablesFor(MyGameType type) {
  static const std::vector<Betting> none;
  InitMenuScript* menu = InitMenuScript::Instance();
  if (!menu) return none;
  return type == MyGameType::TwoPlayer ? menu->twoPlayerBetting() : menu->fourPlayerBetting();
}

void setInteractable(engine::Object* o, bool on) {
  if (!o) return;
  if (auto* button = o->getComponent<engine::Button>()) button->setInteractable(on);
}

void makeCurrent(GameManager& session, const Betting& table) {
  session.currentBetting = table;
  session.currentBetAmount = table.bettingValue;
  session.currentWinningAmount = table.winningAmount;
  session.payoutCoins = session.currentWinningAmount;
}

}  // namespace

namespace {
struct PlayerCount {
  uint8_t value = 2;
};
}  // namespace

uint8_t& GameConfigrationController::NumberOfPlayers() {
  return engine::Device::current().statics<PlayerCount>().value;
}

void GameConfigrationController::awake() { NumberOfPlayers() = 2; }

void GameConfigrationController::open(int index) {
  GameManager& session = GameManager::Instance();
  if (startbuttonText) startbuttonText->text = "Play";
  if (session.type == MyGameType::Private && screen && screen->activeSelf()) {
    if (startbuttonText) startbuttonText->text = "Create";
    return;
  }
  switch (index) {
    case 0:
      session.type = MyGameType::TwoPlayer;
      session.currentBettingIndex = 0;
      break;
    case 1: session.type = MyGameType::FourPlayer; break;
    case 2:
      session.type = MyGameType::Private;
      session.currentBettingIndex = 0;
      if (startbuttonText) startbuttonText->text = "Create";
      break;
    case 3: session.type = MyGameType::ThreePlayer; break;
    default: break;
  }
  InitMenuScript::showPanel(screen, true);
}

void GameConfigrationController::onEnable() {
  GameManager& session = GameManager::Instance();
  for (size_t i = 0; i < Toggles.size(); ++i) {
    if (!Toggles[i]) continue;
    const MyGameMode mode = modes[i];
    Toggles[i]->onValueChanged.addListener([this, mode](bool on) { ChangeGameMode(on, mode); });
  }
  // Stepping forward and back refreshes the display and the buttons without moving.
  ChangeBettingAmount(+1);
  ChangeBettingAmount(-1);
  if (Toggles[0]) Toggles[0]->setIsOn(true);
  session.mode = MyGameMode::Classic;
  if (privateRoomJoin)
    privateRoomJoin->setActive(session.type == MyGameType::ThreePlayer || session.type == MyGameType::Private);
}

void GameConfigrationController::onDisable() {
  for (auto* toggle : Toggles)
    if (toggle) toggle->onValueChanged.removeAllListeners();
  if (privateRoomJoin) privateRoomJoin->setActive(false);
  if (Toggles[0]) Toggles[0]->setIsOnWithoutNotify(true);
  for (size_t i = 1; i < Toggles.size(); ++i)
    if (Toggles[i]) Toggles[i]->setIsOnWithoutNotify(false);
}

void GameConfigrationController::ChangeBettingAmount(int x) {
  GameManager& session = GameManager::Instance();
  const auto& tables = tablesFor(session.type);
  const int last = static_cast<int>(tables.size()) - 1;
  if (x <= 0) {
    session.currentBettingIndex -= 1;
    setInteractable(PlusButton, true);
  } else {
    session.currentBettingIndex += 1;
    setInteractable(MinusButton, true);
  }
  // The buttons keep the index inside the list; an empty list shows what was chosen before.
  if (tables.empty()) {
    setInteractable(MinusButton, false);
    setInteractable(PlusButton, false);
    session.currentBettingIndex = 0;
    ShowBettingText();
    return;
  }
  session.currentBettingIndex = std::clamp(session.currentBettingIndex, 0, last);
  setInteractable(MinusButton, session.currentBettingIndex > 0);
  setInteractable(PlusButton, session.currentBettingIndex < last);
  makeCurrent(session, tables[static_cast<size_t>(session.currentBettingIndex)]);
  ShowBettingText();
}

void GameConfigrationController::selectPlayers(int index) {
  GameManager& session = GameManager::Instance();
  if (index == 1) {
    session.type = MyGameType::FourPlayer;
    session.currentBettingIndex = 0;
    if (const auto& tables = tablesFor(session.type); !tables.empty()) makeCurrent(session, tables.front());
  } else if (index == 0) {
    session.type = MyGameType::TwoPlayer;
    session.currentBettingIndex = 0;
    if (const auto& tables = tablesFor(session.type); !tables.empty()) makeCurrent(session, tables.front());
  }
}

void GameConfigrationController::SetNoOfPlayers(int index) {
  selectPlayers(index);
  ChangeBettingAmount(+1);
  ChangeBettingAmount(-1);
}

void GameConfigrationController::ChangeGameMode(bool isActive, MyGameMode mode) {
  if (isActive) GameManager::Instance().mode = mode;
}

void GameConfigrationController::SetNumberOfPlayers2(int n) { NumberOfPlayers() = static_cast<uint8_t>(n); }

void GameConfigrationController::ShowBettingText() {
  const GameManager& session = GameManager::Instance();
  if (bidText) bidText->text = std::to_string(session.currentBetAmount);
  if (WinText) WinText->text = std::to_string(session.currentWinningAmount);
}

void GameConfigrationController::setCreatedProvateRoom() { GameManager::Instance().JoinedByID = false; }

void GameConfigrationController::HideThisScreen() { InitMenuScript::showPanel(screen, false); }

void GameConfigrationController::startGame(int /*fromWhere*/) {
  GameManager& session = GameManager::Instance();
  platform::RoomClient* room = PlayFabManager::room();
  if (!room || !room->isConnected()) {
    // Matchmaking needs the realtime service; the player presses play again once it is reached.
    if (ConnectingPanel) ConnectingPanel->setActive(true);
    engine::debugLog("Online play is waiting for the game server");
    return;
  }
  if (ConnectingPanel) ConnectingPanel->setActive(false);
  if (session.coinsCount + session.winAmount < session.currentBetAmount) {
    InitMenuScript::showPanel(session.dialog, true);
    return;
  }
  if (startbutton) startbutton->setActive(false);
  engine::debugLog("Matchmaking starts for " + std::to_string(session.currentBetAmount) + " coins");
}

}  // namespace ludo
