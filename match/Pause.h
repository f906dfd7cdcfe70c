// The match screen's connection watch. In a room: heartbeats (event 183)
// twice a second, the room order (event 184), a waiting overlay with frozen
// clocks while a device's heartbeat is missing, the pawn re-sync (185) when
// all are back, and reconnecting/re-joining when this device lost the room;
// a re-join the service refuses (the room is gone or its place expired) ends
// the retries and says so on the overlay, leaving the player the leave control.
// Without a room (offline, pass-and-play) it stays out of the way: such a
// match needs no network. Depends on the engine, the session state,
// ReferenceHolder and the room client.
//
// Scene wiring: `WaitingCanvas`, `Timers` (the four seat clocks), `GUiController`.
#pragma once

#include <array>

#include <string>

#include "engine/Component.h"
#include "platform/rooms/RoomListener.h"

namespace ludo {

namespace engine {
class Object;
}

class GameGUIController;
class UpdatePlayerTimer;
namespace platform {
class RoomClient;
}

class Pause : public engine::Component, public platform::RoomListener {
 public:
  // What the overlay says once the room will not take this device back.
  static constexpr const char* kRoomGoneText = "This match is over: its room has closed. Leave to go back to the menu.";

  // True while the local player has the turn (set by GameGUIController::SetTurn).
  static bool& SetPlayerCorrectly();

  engine::Object* WaitingCanvas = nullptr;
  int CurrentPlayers = 0;
  bool OnceWasFalse = false;
  bool SomeoneLostConnection = false;
  int SetDeactive = 2;
  float TimeForNextQuatation = 0.5f;
  std::array<UpdatePlayerTimer*, 4> Timers{};
  std::array<float, 4> TimersAmmount{1, 1, 1, 1};
  GameGUIController* GUiController = nullptr;

  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;
  void onJoinRoomFailed(protocol::ErrorCode code, const std::string& message) override;

  // True once a re-join was refused: the watch no longer tries.
  bool roomGone() const { return roomGone_; }

  // The room order text: every room player's nickname followed by ",".
  static std::string playerOrderText();

 private:
  void watchOffline();
  void watchRoom(float dt);
  void sendPlayerOrder();
  void checkWindow(int players);
  void showOverlay(bool visible);
  bool overlayShown() const;

  platform::RoomClient* room_ = nullptr;  // the client we listen to
  bool roomGone_ = false;
};

}  // namespace ludo
