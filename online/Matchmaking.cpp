/*
 * Turns a seat count into a room request for the online manager. searchTable stores the count in
 * the session and starts a sign-in when there is no connection; startRandomGame then opens the
 * waiting room, if there is one, and passes the request on without waiting for the sign-in to
 * finish.
 */
#include "online/Matchmaking.h"

#include <algorithm>

#include "core/GameManager.h"
#include "engine/Device.h"
#include "engine/Object.h"
#include "engine/SceneManager.h"
#include "online/FacebookManager.h"
#include "online/PlayFabManager.h"
#include "online/SetMyData.h"
#include "platform/rooms/RoomClient.h"
#include "room/CurrentRoom.h"

namespace ludo {

Matchmaking& Matchmaking::current() {
  PlayFabManager& online = FacebookManager::onlineManager();
  if (auto* existing = online.gameObject().getComponent<Matchmaking>()) return *existing;
  return *online.gameObject().addComponent<Matchmaking>();
}

PlayFabManager& Matchmaking::manager() { return FacebookManager::onlineManager(); }

Matchmaking::Readiness Matchmaking::readiness() {
  const platform::RoomClient* room = roomClient();
  if (room == nullptr || !room->isConnected()) return Readiness::NotConnected;
  const PlayFabManager& online = manager();
  // Both flags are needed: isInMaster is set on reaching the master, isInLobby only once the lobby
  // is joined.
  return online.isInMaster && online.isInLobby ? Readiness::InLobby : Readiness::Connected;
}

void Matchmaking::continueWhenConnected(std::function<void()> next) {
  manager().continueWhenConnected = std::move(next);
}

void Matchmaking::searchTable(int seats) {
  // A count out of range goes to the nearest table size: 1 becomes 2 and 6 becomes 4.
  GameManager::Instance().NumberOfPlayers = std::clamp(seats, 2, 4);
  if (readiness() == Readiness::NotConnected) manager().Login();
  startRandomGame();
}

void Matchmaking::startRandomGame() {
  if (device().scenes().activeScene() == "GameScene") return;
  if (SetMyData* screen = SetMyData::current()) {
    screen->MatchPlayer();
    screen->setBackButton(true);
  }
  manager().JoinRoomAndStartGame();
}

}  // namespace ludo
