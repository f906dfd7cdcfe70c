// Device vibration: one short buzz per call. Used by the dice and by the match
// screen's vibration toggle. Implementations: DesktopVibration, RecordingVibration.
#pragma once

namespace ludo::platform {

class Vibration {
 public:
  virtual ~Vibration() = default;

  // One short vibration. Callers check the player's vibration preference first.
  virtual void vibrate() = 0;
};

}  // namespace ludo::platform
