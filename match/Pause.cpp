/*
 * Watches whether the match can still reach its network and shows the waiting overlay when it
 * can't. update() takes one of two paths each frame. Without a room it polls connectivity once a
 * second. In a room, watchRoom() tests the PlayerActive flags every frame, and twice a second
 * checkWindow() counts silent players, sends this device's heartbeat or tries to get back into the
 * room. Both room steps share OnceWasFalse, SetDeactive and SomeoneLostConnection, and
 * checkWindow() relies on the OnceWasFalse computed just before it in the same frame.
 */
#include "match/Pause.h"

#include <algorithm>

#include "bridge/ReferenceHolder.h"
#include "core/GameManager.h"
#include "engine/Device.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "match/GameGUIController.h"
#include "match/UpdatePlayerTimer.h"
#include "platform/rooms/RoomClient.h"
#include "platform/services/Services.h"
#include "room/CurrentRoom.h"
#include "room/RoomEventCodes.h"

namespace ludo {

namespace {
constexpr float kHeartbeatPeriod = 0.5f;
constexpr float kConnectivityPeriod = 1.0f;

// Kept in the device's statics, so each device has its own turn flag.
struct Statics {
  bool setPlayerCorrectly = false;
};

int roomPlayerCount() {
  const auto* snapshot = currentRoom();
  return snapshot != nullptr ? static_cast<int>(snapshot->players.size()) : 0;
}

bool playsWithoutRoom() {
  const auto& session = GameManager::Instance();
  return session.offlineMode || session.LocalMode || session.LetPlayOffline;
}
}  // namespace

bool& Pause::SetPlayerCorrectly() { return engine::Device::current().statics<Statics>().setPlayerCorrectly; }

// Each name is followed by a comma, the last one too: players A and B give "A,B,". Outside a room
// the text is empty.
std::string Pause::playerOrderText() {
  std::string text;
  if (const auto* snapshot = currentRoom())
    for (const auto& player : snapshot->players) text += player.nickname + ",";
  return text;
}

void Pause::sendPlayerOrder() {
  auto* room = roomClient();
  if (room != nullptr && room->inRoom())
    room->raiseEvent(eventCode(EnumPhoton::SetIndex), playerOrderText(), protocol::Receivers::All);
}

void Pause::start() {
  // Taken before the first update, so watchRoom() does not mistake the initial players for a
  // change and send the order again.
  CurrentPlayers = roomPlayerCount();
  auto* room = roomClient();
  if (room != nullptr && room->isMasterClient()) sendPlayerOrder();
  TimeForNextQuatation = kHeartbeatPeriod;
}

void Pause::showOverlay(bool visible) {
  // Returning when nothing changes lets callers ask every frame while the log line and the switch
  // happen only on a real change.
  if (WaitingCanvas == nullptr || WaitingCanvas->activeSelf() == visible) return;
  engine::debugLog(visible ? "Waiting for a device of the room" : "Every device of the room is back");
  WaitingCanvas->setActive(visible);
}

bool Pause::overlayShown() const { return WaitingCanvas != nullptr && WaitingCanvas->activeSelf(); }

void Pause::update() {
  const float dt = static_cast<float>(device().time().deltaTime());
  if (playsWithoutRoom())
    watchOffline(dt);
  else
    watchRoom(dt);
}

void Pause::watchOffline(float dt) {
  TimeForNextQuatation = std::max(0.0f, TimeForNextQuatation - dt);
  if (TimeForNextQuatation > 0) return;
  // start() sets the shorter heartbeat period, so the first check comes after half a second and
  // later ones a second apart.
  TimeForNextQuatation = kConnectivityPeriod;
  showOverlay(!device().services().connectivity->isConnectedFast());
}

void Pause::watchRoom(float dt) {
  auto& session = GameManager::Instance();
  const bool inRoom = currentRoom() != nullptr;
  // A device that lost the room keeps watching the players it last saw, so
  // their missing heartbeats raise its overlay too.
  const int players = inRoom ? roomPlayerCount() : CurrentPlayers;
  if (players != CurrentPlayers) {
    sendPlayerOrder();
    CurrentPlayers = players;
  }

  // Keeps the index inside PlayerActive when the room lists more players than there are flags.
  const int watched = std::min<int>(players, static_cast<int>(session.PlayerActive.size()));
  OnceWasFalse = false;
  for (int i = 0; i < watched; ++i)
    if (!session.PlayerActive[i]) OnceWasFalse = true;

  if (!OnceWasFalse) {
    // Recovery does not wait for the window to end. The overlay is tested before it is hidden
    // below, and clearing SomeoneLostConnection first makes the device holding the turn send the
    // pawn positions once.
    if (overlayShown() && SetPlayerCorrectly() && SomeoneLostConnection) {
      SomeoneLostConnection = false;
      if (GUiController != nullptr) GUiController->SendPawnPosition();
    }
    showOverlay(false);
  }

  TimeForNextQuatation = std::max(0.0f, TimeForNextQuatation - dt);
  if (TimeForNextQuatation > 0) return;
  checkWindow(players);
  TimeForNextQuatation = kHeartbeatPeriod;
}

void Pause::checkWindow(int players) {
  auto& session = GameManager::Instance();
  const int watched = std::min<int>(players, static_cast<int>(session.PlayerActive.size()));
  for (int i = 0; i < watched; ++i) {
    if (session.PlayerActive[i]) continue;
    // Each silent player uses up one unit of SetDeactive per window before the overlay appears.
    // With two players and one silent, it goes 2, 1, 0 over two windows and the third shows the
    // overlay; with both silent, the second window does.
    if (SetDeactive > 0) {
      --SetDeactive;
    } else {
      // Repeated in every further silent window, which keeps pulling the clocks back to the
      // remembered fill.
      for (size_t k = 0; k < Timers.size(); ++k)
        if (Timers[k] != nullptr && Timers[k]->timer != nullptr) Timers[k]->timer->setFillAmount(TimersAmmount[k]);
      SomeoneLostConnection = true;
      showOverlay(true);
    }
  }
  // The first missed window: remember where the clocks stood.
  if (OnceWasFalse && SetDeactive == players - 1)
    for (size_t k = 0; k < Timers.size(); ++k)
      if (Timers[k] != nullptr && Timers[k]->timer != nullptr) TimersAmmount[k] = Timers[k]->timer->fillAmount();

  if (!OnceWasFalse) {
    SetDeactive = players;
    if (overlayShown() && SetPlayerCorrectly() && SomeoneLostConnection && GUiController != nullptr)
      GUiController->SendPawnPosition();
    SomeoneLostConnection = false;
    showOverlay(false);
    // Clearing the flags makes each player prove itself again before the next window. It happens
    // only after a complete window, so while one player is silent the others' flags stay set.
    for (int i = 0; i < watched; ++i) session.PlayerActive[i] = false;
  }

  auto* room = roomClient();
  if (room != nullptr && room->inRoom()) {
    const int index = ReferenceHolder::instance() != nullptr ? ReferenceHolder::instance()->PlayerIndexInPlayerList : 0;
    room->raiseEvent(eventCode(EnumPhoton::TestEvent), int32_t{index}, protocol::Receivers::All);
  } else if (room != nullptr &&
             (device().scenes().activeScene() == "GameScene" || device().scenes().activeScene() == "GameScene_RMG")) {
    // One step per window: reconnect first, then rejoin once the client is ready and a room name
    // is known. In between nothing is called and the next window looks again.
    if (!room->isConnected()) {
      room->reconnect();
    } else if (room->isConnectedAndReady() && !room->inRoom() && !GameGUIController::RoomName().empty()) {
      room->rejoinRoom(GameGUIController::RoomName());
    }
    session.Rejoin = true;
  }
}

}  // namespace ludo
