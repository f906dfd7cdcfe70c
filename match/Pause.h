// The match screen's connection watch. In a room: heartbeats (event 183)
// twice a second, the room order (event 184), a waiting overlay with frozen
// clocks while a device's heartbeat is missing, the pawn re-sync (185) when
// all are back, and reconnecting/re-joining when this device lost the room.
// Without a room: a connectivity check once a second. Depends on the engine,
// the session state, ReferenceHolder, the room client and platform Connectivity.
//
// Scene wiring: `WaitingCanvas`, `Timers` (the four seat clocks), `GUiController`.
#pragma once

#include <array>

#include "engine/Component.h"

namespace ludo {

namespace engine {
class Object;
}

class GameGUIController;
class UpdatePlayerTimer;

class Pause : public engine::Component {
 public:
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

  void start() override;
  void update() override;

  // The room order text: every room player's nickname followed by ",".
  static std::string playerOrderText();

 private:
  void watchOffline(float dt);
  void watchRoom(float dt);
  void sendPlayerOrder();
  void checkWindow(int players);
  void showOverlay(bool visible);
  bool overlayShown() const;
};

}  // namespace ludo
