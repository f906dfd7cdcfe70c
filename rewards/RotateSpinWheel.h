// RotateSpinWheel: turns a decorative wheel picture (SpinTransform) by 100
// degrees per second, advanced in fixed 0.02-second steps like a physics
// update. Depends on the engine's Component.
#pragma once

#include "engine/Component.h"

namespace ludo {

namespace engine {
class Object;
}

class RotateSpinWheel : public engine::Component {
 public:
  static constexpr float kDegreesPerSecond = 100;
  static constexpr double kStep = 0.02;

  engine::Object* SpinTransform = nullptr;  // its own object when unset

  void update() override;

 private:
  double pending_ = 0;
};

}  // namespace ludo
