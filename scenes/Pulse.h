// Pulse: breathes its object's scale (and its Image's alpha) while active, so
// a pawn that may be chosen draws the eye. Used on pawn highlight markers and
// the hint arrow; depends on the engine's Component, Object and Image.
#pragma once

#include "engine/Component.h"

namespace ludo::scenes {

class Pulse : public engine::Component {
 public:
  // `amount`: scale swing (0.15 = up to 115 %); `period`: seconds per breath.
  explicit Pulse(float amount = 0.15f, float period = 0.8f) : amount_(amount), period_(period) {}

  void onEnable() override;
  void update() override;

 private:
  float amount_;
  float period_;
  double startedAt_ = 0;
};

}  // namespace ludo::scenes
