/*
 * Fills in the player's name and coins once at start, opens the setup screen for a chosen kind of
 * table and closes open panels on the back key. What it shares lives in GameManager_RMG: start()
 * registers the menu there and onDestroy() takes it out again. The table lists stay with the REST
 * component and are read from it on each call.
 */
#include "menus/InitMenuScript_RMG.h"

#include <array>

#include "core/GameManager.h"
#include "core/GameManager_RMG.h"
#include "engine/Device.h"
#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/SceneManager.h"
#include "engine/Text.h"
#include "menus/GameConfigurationController_RMG.h"
#include "rest/APIManager_RMG.h"

namespace ludo {

namespace {
const std::vector<Betting> kNoTables;
}

InitMenuScript_RMG* InitMenuScript_RMG::Instance() { return GameManager_RMG::Instance().initMenuScript_RMG; }

// Gives an empty list, never a dangling reference, while there is no REST component.
const std::vector<Betting>& InitMenuScript_RMG::twoPlayerBetting() const {
  const auto* api = GameManager_RMG::Instance().apiManager_RMG;
  return api != nullptr ? api->twoPlayerBetting : kNoTables;
}

const std::vector<Betting>& InitMenuScript_RMG::fourPlayerBetting() const {
  const auto* api = GameManager_RMG::Instance().apiManager_RMG;
  return api != nullptr ? api->fourPlayerBetting : kNoTables;
}

void InitMenuScript_RMG::start() {
  auto& session = GameManager_RMG::Instance();
  if (session.gameSceneStarted) {
    // Back from a match: its room state is done with, and the wallet is what
    // the match's fee and result answers left in the match's session.
    session.resetAllData();
    session.roomOwner = false;
    // Copied after the reset, so the match's wallet is what remains, and before the coins text
    // below is filled.
    session.coinsCount = GameManager::Instance().coinsCount;
    session.winAmount = GameManager::Instance().winAmount;
  }
  if (playerName != nullptr) playerName->text = session.nameMy;
  if (coinsText != nullptr) coinsText->text = std::to_string(session.coinsCount);
  session.initMenuScript_RMG = this;
  session.matchPlayerObject = matchPlayers;
  if (session.apiManager_RMG != nullptr) session.apiManager_RMG->Betting();
}

void InitMenuScript_RMG::update() {
  if (device().input().getKeyDown(engine::Key::Back)) OnBack();
}

void InitMenuScript_RMG::onDestroy() {
  auto& session = GameManager_RMG::Instance();
  // Cleared only while the entry is still this menu's, so one that registered later keeps its
  // place.
  if (session.initMenuScript_RMG == this) session.initMenuScript_RMG = nullptr;
  if (session.matchPlayerObject == matchPlayers) session.matchPlayerObject = nullptr;
}

void InitMenuScript_RMG::ShowGameConfiguration(int index) {
  auto& session = GameManager_RMG::Instance();
  if (index == 2) {
    session.type = MyGameType::FourPlayer;
  } else if (index == 1) {
    session.type = MyGameType::TwoPlayer;
  } else {
    return;
  }
  // The kind and table index are set before the setup screen is activated, so its onEnable() finds
  // the new choice.
  session.currentBettingIndex = 0;
  if (gameConfiguration != nullptr) gameConfiguration->gameObject().setActive(true);
}

void InitMenuScript_RMG::SetContestCreation(bool creating) { isCreatingContest = creating; }

void InitMenuScript_RMG::OnBack() {
  // The waiting screen has its own cancel, which knows whether leaving is still allowed.
  if (matchPlayers != nullptr && matchPlayers->activeSelf()) return;
  engine::Object* setup = gameConfiguration != nullptr ? &gameConfiguration->gameObject() : nullptr;
  // The order is the closing order: with noCoinsDialog over the setup, the first press closes the
  // dialog, the second the setup, and a third returns to MenuScene.
  const std::array<engine::Object*, 6> panels{noCoinsDialog,    confirmationPanel, createContestPanel,
                                              joinContestPanel, profilePanel,      setup};
  for (engine::Object* panel : panels)
    if (panel != nullptr && panel->activeSelf()) {
      panel->setActive(false);
      return;
    }
  BackToMenu();
}

void InitMenuScript_RMG::BackToMenu() { device().scenes().loadScene("MenuScene"); }

}  // namespace ludo
