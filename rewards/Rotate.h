// Rotate: turns its object about the vertical axis by 100 degrees per second
// from the pose it had at start, every frame; on the flat screen the turn
// shows as the picture narrowing to an edge and widening again (a coin
// flipping). Depends on the engine's Component.
#pragma once

#include "engine/Component.h"
#include "engine/Vec2.h"

namespace ludo {

class Rotate : public engine::Component {
 public:
  static constexpr float kDegreesPerSecond = 100;

  void start() override;
  void update() override;
  float angle() const { return angle_; }

 private:
  engine::Vec2 startScale_{1, 1};
  float angle_ = 0;
};

}  // namespace ludo
