// Spin: turns its object steadily, for the waiting overlay's wheel. Runs on
// unscaled time so it keeps turning while the game is frozen. Depends on the
// engine's Component.
#pragma once

#include "engine/Component.h"

namespace ludo::scenes {

class Spin : public engine::Component {
 public:
  explicit Spin(float degreesPerSecond = 240) : speed_(degreesPerSecond) {}

  void update() override;

 private:
  float speed_;
};

}  // namespace ludo::scenes
