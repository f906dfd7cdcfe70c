/*
 * Steps through the real-money tables and starts a match from what GameManager_RMG holds, with no
 * wait for a connection here. The play button tests the coins, then the kind, then JoinedByID, and
 * the first case that applies ends the call. Rooms are left to the network manager and the waiting
 * screen to setMyData; either is skipped when null.
 */
#include "menus/GameConfigurationController_RMG.h"

#include <vector>

#include "core/GameManager_RMG.h"
#include "engine/Device.h"
#include "engine/Object.h"
#include "engine/SceneManager.h"
#include "engine/Text.h"
#include "menus/InitMenuScript_RMG.h"
#include "menus/SetMyData_RMG.h"
#include "menus/TableStepping.h"
#include "online/PhotonNetworkManager_RMG.h"

namespace ludo {

namespace {

// Every kind except two players uses the four-player list. Without a menu the static empty list is
// returned, so the reference stays valid.
const std::vector<Betting>& tablesFor(MyGameType type) {
  static const std::vector<Betting> none;
  const InitMenuScript_RMG* menu = InitMenuScript_RMG::Instance();
  if (menu == nullptr) return none;
  return type == MyGameType::TwoPlayer ? menu->twoPlayerBetting() : menu->fourPlayerBetting();
}

// Read from the session at each use and not kept, so callers test it for null each time.
PhotonNetworkManager_RMG* roomManager() { return GameManager_RMG::Instance().photonNetworkManager_RMG; }

}  // namespace

void GameConfigurationController_RMG::onEnable() {
  // Stepping forward and back refreshes the display and the buttons without moving.
  ChangeBettingAmount(+1);
  ChangeBettingAmount(-1);
}

void GameConfigurationController_RMG::ChangeBettingAmount(int x) {
  auto& session = GameManager_RMG::Instance();
  stepTable(session, tablesFor(session.type), x, MinusButton, PlusButton);
  ShowBettingText();
}

void GameConfigurationController_RMG::ShowBettingText() {
  if (bidText != nullptr) bidText->text = std::to_string(GameManager_RMG::Instance().currentBetAmount);
}

void GameConfigurationController_RMG::setCreatedProvateRoom() { GameManager_RMG::Instance().JoinedByID = false; }

void GameConfigurationController_RMG::startGame() {
  auto& session = GameManager_RMG::Instance();
  // Equality passes: 80 coins and 20 won cover a fee of 100, but not 101.
  if (session.coinsCount + session.winAmount < session.currentBetAmount) {
    // This screen's own dialog comes first; the session's is the fallback.
    show(dialog != nullptr ? dialog : session.dialog, true);
    return;
  }
  if (session.type != MyGameType::Private) {
    startRandomGame();
    return;
  }
  if (session.JoinedByID) {
    if (setMyData != nullptr) setMyData->MatchPlayer();
    return;
  }
  if (auto* manager = roomManager()) manager->CreatePrivateRoom();
  if (setMyData != nullptr) setMyData->MatchPlayer();
  show(startbutton, true);
}

void GameConfigurationController_RMG::startRandomGame() {
  // Inside the match scene a start is ignored, so no second search begins during a game.
  if (device().scenes().activeScene() == "GameScene") return;
  if (setMyData != nullptr) {
    // The waiting screen and its back button are set up before the join is requested, so they are
    // in place when the room answers.
    setMyData->MatchPlayer();
    setMyData->setBackButton(true);
  }
  if (auto* manager = roomManager()) manager->JoinRoomAndStartGame();
}

}  // namespace ludo
