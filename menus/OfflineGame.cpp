/*
 * Turns the chosen number of opponents into a bot or pass-and-play match. Enabling the component
 * sets the number back to 1, SetNumberOfPlayer() changes it, and the Load methods all end in
 * load().
 */
#include "menus/OfflineGame.h"

#include "core/GameManager.h"
#include "engine/Device.h"
#include "engine/Object.h"
#include "menus/MatchStart.h"

namespace ludo {

void OfflineGame::onEnable() { NumeberOfPlayers = 1; }

void OfflineGame::SetNumberOfPlayer(int i) { NumeberOfPlayers = i; }

void OfflineGame::EnableOfflineMode() {
  if (Menu) Menu->setActive(true);
  NumeberOfPlayers = 1;
  if (OfflineButton) OfflineButton->setActive(true);
  if (LocalButton) LocalButton->setActive(false);
}

void OfflineGame::EnablelocalMode() {
  if (Menu) Menu->setActive(true);
  NumeberOfPlayers = 1;
  if (OfflineButton) OfflineButton->setActive(false);
  if (LocalButton) LocalButton->setActive(true);
}

// A stored 0 counts as one opponent. Numbers are not checked here: prepare() clamps them to 1 to
// 3, so 5 gives a match of four seats.
void OfflineGame::LoadOfflineMode() { load(false, NumeberOfPlayers == 0 ? 1 : NumeberOfPlayers); }
void OfflineGame::LoadOfflineMode(int i) { load(false, i); }
void OfflineGame::LoadlocalMode() { load(true, NumeberOfPlayers == 0 ? 1 : NumeberOfPlayers); }
void OfflineGame::LoadlocalMode(int i) { load(true, i); }

void OfflineGame::load(bool local, int opponents) {
  MatchStart::prepare(local ? MatchStart::Kind::Local : MatchStart::Kind::Offline, opponents);
  // Set after prepare(), which resets the session first.
  GameManager::Instance().roomOwner = true;
  device().scenes().loadScene("GameScene");
}

}  // namespace ludo
