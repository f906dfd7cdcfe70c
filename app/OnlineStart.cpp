/*
 * Takes a command-line run from the betting tables to a place in an online room. The steps chain
 * through callbacks: the table answer, good or failed, leads to sign-in, and sign-in leads to
 * entering the room once the manager reports the lobby. The chosen table goes into the shared
 * GameManager session before sign-in begins. From there a public game is handed to the manager,
 * while the private paths look again on timers until the room is full, joined or already playing.
 */
#include "app/OnlineStart.h"

#include <cctype>

#include "core/GameManager.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "online/ControlAvatars.h"
#include "online/PlayFabManager.h"
#include "platform/rooms/RoomClient.h"
#include "rest/BettingTables.h"
#include "rest/RestClient.h"
#include "rest/RestStore.h"

namespace ludo {

void OnlineStart::start() {
  // The entry fee and the result go to the REST account this device signed up with.
  if (!RestStore::current().signedIn())
    engine::debugLogWarning(
        "Not signed in to the game's services: the entry fee and the result of this match are not recorded. "
        "Sign up first: run `ludo` (its start) with the same --data and --server");
  chooseTable();
}

void OnlineStart::chooseTable() {
  // The callbacks capture a raw this, so each must test the weak token before it touches a member.
  std::weak_ptr<int> alive = aliveToken_;
  RestClient::current().GetTableBet(
      [this, alive](const Bet& answer) {
        if (alive.expired()) return;
        const BettingTables tables = readBettingTables(answer);
        auto& session = GameManager::Instance();
        const auto& kind = session.requiredPlayers == 2 ? tables.twoPlayerBetting : tables.fourPlayerBetting;
        // The first table is the fallback when tableId_ matches none, and if ids repeat the last
        // match wins. With an empty list the session keeps the stake values it had.
        const Betting* chosen = kind.empty() ? nullptr : &kind.front();
        for (const auto& table : kind)
          if (table.id == tableId_) chosen = &table;
        if (chosen != nullptr) {
          session.currentBettingIndex = 0;
          session.currentBetting = *chosen;
          session.currentBetAmount = chosen->bettingValue;
          session.currentWinningAmount = chosen->winningAmount;
          session.payoutCoins = session.currentWinningAmount;
          engine::debugLog("Table " + std::to_string(chosen->id) + ": fee " + std::to_string(chosen->bettingValue) +
                           ", prize " + std::to_string(chosen->winningAmount));
        }
        signIn();
      },
      [this, alive](const RestFailure& failure) {
        if (alive.expired()) return;
        engine::debugLogWarning("No betting tables (" + failure.message + "): playing for no stake");
        signIn();
      });
}

void OnlineStart::signIn() {
  auto* manager = PlayFabManager::instance();
  if (manager == nullptr) {
    engine::debugLogError("No online manager: the online game cannot start");
    return;
  }
  if (manager->isInLobby && manager->isInMaster) {
    enterRoom();
    return;
  }
  // Set before Login, so the continuation is in place whenever the connection completes.
  manager->continueWhenConnected = [this] { enterRoom(); };
  manager->Login();
}

std::string OnlineStart::privateCode() {
  auto& prefs = device().prefs();
  std::string code = prefs.getString("RefferalCode", "");
  if (code.empty()) {
    // Without a phone sign-in there is no referral code; the device makes one
    // of its own, kept so its room keeps its name.
    static constexpr char kLetters[] = "abcdefghijkmnpqrstuvwxyz23456789";
    // sizeof counts the closing zero byte, so subtracting one passes 32, the number of characters
    // in the table.
    for (int i = 0; i < 8; ++i) code += kLetters[device().random().range(0, static_cast<int>(sizeof kLetters) - 1)];
    prefs.setString("RefferalCode", code);
    if (prefs.save() == engine::SaveResult::Failed) engine::debugLogError("The preferences could not be saved");
  }
  // Only the returned copy is lowercased; the stored preference keeps its case.
  for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return code;
}

void OnlineStart::enterRoom() {
  auto* manager = PlayFabManager::instance();
  if (manager == nullptr) return;
  if (auto* screen = gameObject().getComponent<ControlAvatars>()) screen->reset();
  switch (room_) {
    case Room::Public: manager->JoinRoomAndStartGame(); return;
    case Room::CreatePrivate:
      device().log().info("Private room code: " + privateCode());
      manager->CreatePrivateRoom();
      startWhenFull();
      return;
    case Room::JoinPrivate: retryJoin(); return;
  }
}

void OnlineStart::startWhenFull() {
  // The creator taps start once its guests are in; here, once the room holds the run's seats.
  const auto* room = PlayFabManager::currentRoom();
  auto& session = GameManager::Instance();
  if (session.gameSceneStarted) return;
  // Both counts must reach seats_: the room's own player list and the session's player count.
  // Until then this looks again after half of kJoinRetry, 0.5 seconds.
  if (room != nullptr && static_cast<int>(room->players.size()) >= seats_ && session.currentPlayersCount >= seats_) {
    if (auto* screen = gameObject().getComponent<ControlAvatars>()) screen->StartGamePrivate();
    return;
  }
  invoke("StartWhenFull", kJoinRetry / 2, [this] { startWhenFull(); });
}

void OnlineStart::retryJoin() {
  // The creator's room may not exist yet: try again until this device is in it.
  auto* manager = PlayFabManager::instance();
  auto* room = PlayFabManager::room();
  if (manager == nullptr || GameManager::Instance().gameSceneStarted) return;
  if (room != nullptr && room->inRoom()) return;
  if (room != nullptr && room->isConnectedAndReady() && !room->inRoom()) {
    // A client that is only on the master server asks for the lobby first; the code is tried once
    // isInLobby is set. Both results are discarded because the next pass checks inRoom again.
    if (!manager->isInLobby && room->state() == platform::RoomClientState::ConnectedToMaster) (void)room->joinLobby();
    if (manager->isInLobby) (void)manager->JoinPrivateRoom(code_);
  }
  invoke("JoinPrivate", kJoinRetry, [this] { retryJoin(); });
}

}  // namespace ludo
