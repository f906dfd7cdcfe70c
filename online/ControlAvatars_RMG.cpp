#include "online/ControlAvatars_RMG.h"

#include <algorithm>
#include <chrono>

#include "core/GameManager_RMG.h"
#include "core/StaticStrings.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "online/PhotonNetworkManager_RMG.h"
#include "online/PlayFabManager.h"
#include "platform/rooms/RoomClient.h"
#include "room/CurrentRoom.h"
#include "room/RoomEventCodes.h"

namespace ludo {

namespace {

void setBackgroundTimeout(float milliseconds) {
  if (auto* room = roomClient())
    room->setBackgroundTimeout(std::chrono::milliseconds(static_cast<int64_t>(milliseconds)));
}

PhotonNetworkManager_RMG* roomManager() { return GameManager_RMG::Instance().photonNetworkManager_RMG; }

}  // namespace

void ControlAvatars_RMG::awake() { GameManager_RMG::Instance().controlAvatars = this; }

void ControlAvatars_RMG::start() {
  GameManager_RMG::Instance().controlAvatars = this;
  show(matchPlayersCanvas, false);
}

void ControlAvatars_RMG::onDestroy() {
  auto& session = GameManager_RMG::Instance();
  if (session.controlAvatars == this) session.controlAvatars = nullptr;
}

bool ControlAvatars_RMG::privateCreator() const {
  const auto& session = GameManager_RMG::Instance();
  return session.type == MyGameType::Private && !session.JoinedByID;
}

// [SECTION] A new search

void ControlAvatars_RMG::reset() {
  auto& session = GameManager_RMG::Instance();
  const bool creator = privateCreator();
  setBackgroundTimeout(creator ? StaticStrings::photonDisconnectTimeoutLong : StaticStrings::photonDisconnectTimeout);
  GameSceneLoaded = false;
  if (session.type == MyGameType::TwoPlayer)
    session.requiredPlayers = 2;
  else
    session.requiredPlayers = StaticStrings::isFourPlayerModeEnabled ? 4 : 2;
  show(RoomIDObject, creator);
  if (creator && RoomIDText != nullptr) RoomIDText->text = "Fetching...";
  show(CancelButton, false);
  for (auto* place : OppoAvatar) show(place, false);
  show(matchPlayersCanvas, true);
  // A two-seat search looks for one opponent; a search after it for three again.
  for (size_t slot : {1u, 2u}) show(OppoProgressBar[slot], session.requiredPlayers != 2);
}

void ControlAvatars_RMG::setCancelButton() {
  if (GameManager_RMG::Instance().type == MyGameType::Private) show(CancelButton, true);
}

void ControlAvatars_RMG::updateRoomID(const std::string& name) {
  GameManager_RMG::Instance().privateRoomID = name;
  if (RoomIDText != nullptr) RoomIDText->text = name;
}

// [SECTION] Arrivals and departures

void ControlAvatars_RMG::PlayerJoined(int slot, const std::string& id) {
  auto& session = GameManager_RMG::Instance();
  session.currentPlayersCount += 1;
  const auto& ids = session.opponentsIDs;
  if (std::find(ids.begin(), ids.end(), id) == ids.end()) return;
  if (slot >= 0 && slot < 3) {
    const size_t at = static_cast<size_t>(slot);
    show(OppoAvatar[at], true);
    if (OppoAvatarImage[at] != nullptr && session.opponentsAvatars[at])
      OppoAvatarImage[at]->sprite = session.opponentsAvatars[at];
  }
  auto* manager = roomManager();
  if (manager == nullptr) return;
  auto* room = roomClient();
  if (session.currentPlayersCount < session.requiredPlayers) {
    if (room != nullptr && room->inRoom() && room->isMasterClient()) manager->WaitForNewPlayer();
  } else if (room == nullptr || !room->inRoom() || room->isMasterClient()) {
    manager->StartGame();
  }
}

void ControlAvatars_RMG::PlayerDisconnected(int slot) {
  auto& session = GameManager_RMG::Instance();
  if (slot < 0 || slot >= 3 || session.opponentsIDs[static_cast<size_t>(slot)].empty()) return;
  const size_t at = static_cast<size_t>(slot);
  session.currentPlayersCount -= 1;
  session.opponentsIDs[at].clear();
  session.opponentsNames[at].clear();
  session.opponentsAvatars[at] = nullptr;
  show(OppoAvatar[at], false);
}

void ControlAvatars_RMG::ShowJoinFailed(const std::string& message) {
  engine::debugLogWarning("The real-money private table could not be joined: " + message);
}

// [SECTION] Controls

void ControlAvatars_RMG::CancelWaitingForPlayer() {
  if (auto* room = roomClient(); room != nullptr && room->inRoom()) (void)room->leaveRoom();
}

void ControlAvatars_RMG::cancelMatching() {
  show(cancelGameButton, false);
  invoke("cancelMatching", kCancelDelay, [this] {
    const auto* room = currentRoom();
    if (foundPlayer || (room != nullptr && room->players.size() > 1)) return;
    if (auto* client = roomClient(); client != nullptr && client->inRoom()) (void)client->leaveRoom();
    show(matchPlayersCanvas, false);
    setBackgroundTimeout(StaticStrings::photonDisconnectTimeoutLong);
  });
}

void ControlAvatars_RMG::StartGamePrivate() {
  if (auto* manager = roomManager()) manager->StartGame();
}

void ControlAvatars_RMG::startGame() {
  const auto& session = GameManager_RMG::Instance();
  if (auto* online = PlayFabManager::instance()) online->imReady = true;
  auto* room = roomClient();
  if (!session.offlineMode && room != nullptr && room->inRoom())
    (void)room->raiseEvent(eventCode(RoomNotice::WaitingRoomMatchStart),
                           std::to_string(session.cueIndex) + "-" + std::to_string(session.cueTime),
                           protocol::Receivers::Others);
  const auto* snapshot = currentRoom();
  if (snapshot != nullptr && snapshot->players.size() > 1) return;
  // The opponent is gone: leave and close the screen a little later, without a notice.
  cancelInvoke();
  if (room != nullptr && room->inRoom()) (void)room->leaveRoom();
  invoke("cancelGame", kOpponentGoneDelay, [this] { cancelGameInvoke(); });
}

void ControlAvatars_RMG::cancelGameInvoke() {
  show(matchPlayersCanvas, false);
  setBackgroundTimeout(StaticStrings::photonDisconnectTimeoutLong);
}

}  // namespace ludo
