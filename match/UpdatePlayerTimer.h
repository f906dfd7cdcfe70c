// A seat's turn clock: a ring that empties over the turn length while the
// seat is to play, plays a warning once per match when a quarter is left,
// and on time-out passes the turn (offline) or runs the master's answer check
// (online). Shown only for the seat whose turn it is (GameGUIController::
// StartTimer). Depends on the engine, GameManager, GameGUIController and the room client.
//
// Scene wiring: `timer` (else the Image on this object is used), `audioSources`
// (entry 0 = warning), `GUIController`, `WaitingCanvas`.
#pragma once

#include <vector>

#include "engine/Component.h"

namespace ludo {

namespace engine {
class AudioSource;
class Image;
class Object;
}  // namespace engine

class UpdatePlayerTimer : public engine::Component {
 public:
  float playerTime = 20.0f;  // refreshed from the session every frame
  engine::Image* timer = nullptr;
  bool timeSoundsStarted = false;  // never cleared: one warning per seat and match
  std::vector<engine::AudioSource*> audioSources;
  engine::Object* GUIController = nullptr;
  engine::Object* WaitingCanvas = nullptr;
  bool paused = false;

  // Holds the clock and stops the warning.
  void Pause();
  // Releases the clock with a full ring.
  void restartTimer();

  void onEnable() override;   // shown: find the ring
  void onDisable() override;  // hidden: full ring, released, warning stopped
  void update() override;

 private:
  void stopWarning();
};

}  // namespace ludo
