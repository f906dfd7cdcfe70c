// Bob: moves its object up and down around where it was placed, as the hint
// arrow over a die that may be rolled does. Depends on the engine's Component.
#pragma once

#include "engine/Component.h"
#include "engine/Vec2.h"

namespace ludo::scenes {

class Bob : public engine::Component {
 public:
  explicit Bob(float height = 10, float period = 0.7f) : height_(height), period_(period) {}

  void awake() override;
  void update() override;

 private:
  float height_;
  float period_;
  engine::Vec2 rest_{};
};

}  // namespace ludo::scenes
