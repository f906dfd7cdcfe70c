// The wheel screen's decorative turning: RotateSpinWheel and Rotate.
#include <cmath>
#include <numbers>

#include "engine/Device.h"
#include "engine/Object.h"
#include "rewards/Rotate.h"
#include "rewards/RotateSpinWheel.h"

namespace ludo {

void RotateSpinWheel::update() {
  engine::Object* target = SpinTransform ? SpinTransform : &gameObject();
  pending_ += device().time().deltaTime();
  // Time short of a full step carries over: a 0.05-second frame turns the wheel by two steps of 2
  // degrees and leaves about 0.01 seconds pending.
  while (pending_ >= kStep) {
    pending_ -= kStep;
    target->setLocalRotation(
        std::fmod(target->localRotation() + kDegreesPerSecond * static_cast<float>(kStep), 360.0f));
  }
}

void Rotate::start() { startScale_ = gameObject().localScale(); }

void Rotate::update() {
  angle_ = std::fmod(angle_ + kDegreesPerSecond * static_cast<float>(device().time().deltaTime()), 360.0f);
  const float turn = std::cos(angle_ * std::numbers::pi_v<float> / 180.0f);
  // The absolute cosine shrinks the width to nothing at 90 degrees and restores it at 180, without
  // its sign ever flipping.
  gameObject().setLocalScale({startScale_.x * std::abs(turn), startScale_.y});
}

}  // namespace ludo
