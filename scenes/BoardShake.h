// BoardShake: the desktop's stand-in for the phone's vibration. It watches the
// device's vibration count and, for every new buzz, shakes its object (the
// board, with its fields and pawns) for a moment. Depends on the engine's
// Component and Device.
#pragma once

#include "engine/Component.h"
#include "engine/Vec2.h"

namespace ludo::scenes {

class BoardShake : public engine::Component {
 public:
  static constexpr double kDuration = 0.3;  // seconds of shaking per buzz
  static constexpr float kAmplitude = 7;    // logical pixels at the start

  void awake() override;
  void update() override;
  bool shaking() const { return remaining_ > 0; }

 private:
  engine::Vec2 rest_{};
  int seenVibrations_ = 0;
  double remaining_ = 0;
};

}  // namespace ludo::scenes
