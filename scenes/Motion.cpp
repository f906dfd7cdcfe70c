// The small motion components of the match screen: pulse, bob, spin, shake.
#include <cmath>
#include <numbers>

#include "engine/Device.h"
#include "engine/Image.h"
#include "engine/Object.h"
#include "scenes/BoardShake.h"
#include "scenes/Bob.h"
#include "scenes/Pulse.h"
#include "scenes/Spin.h"

namespace ludo::scenes {

namespace {
// One full turn in radians; dividing elapsed seconds by a period and multiplying by this gives the
// wave's angle.
constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
}

// [SECTION] Pulse

void Pulse::onEnable() { startedAt_ = device().time().unscaledTime(); }

void Pulse::update() {
  const double t = device().time().unscaledTime() - startedAt_;
  // The cosine begins at 1, so the wave is 0 on enabling and peaks at half a period. With amount
  // 0.15 and period 0.8, scale is 1.15 and alpha 0.65 after 0.4 s.
  const float wave = 0.5f - 0.5f * std::cos(kTwoPi * static_cast<float>(t) / period_);  // 0..1..0
  gameObject().setLocalScale(1.0f + amount_ * wave);
  if (auto* image = gameObject().getComponent<engine::Image>()) image->color.a = 1.0f - 0.35f * wave;
}

// [SECTION] Bob

void Bob::awake() { rest_ = gameObject().localPosition(); }

void Bob::update() {
  const double t = device().time().unscaledTime();
  // Measured from rest_, not from the current position, so offsets never add up.
  const float offset = height_ * std::sin(kTwoPi * static_cast<float>(t) / period_);
  gameObject().setLocalPosition({rest_.x, rest_.y + offset});
}

// [SECTION] Spin

void Spin::update() {
  const float turned = gameObject().localRotation() + speed_ * static_cast<float>(device().time().unscaledDeltaTime());
  // Wrapping keeps the angle small, so long waits cost no float precision.
  gameObject().setLocalRotation(std::fmod(turned, 360.0f));
}

// [SECTION] BoardShake

void BoardShake::awake() {
  rest_ = gameObject().localPosition();
  // Starting from the current count keeps earlier vibrations from shaking the board.
  seenVibrations_ = device().vibrations();
}

void BoardShake::update() {
  if (device().vibrations() != seenVibrations_) {
    seenVibrations_ = device().vibrations();
    // A vibration during a shake restarts it at full strength.
    remaining_ = kDuration;
  }
  if (remaining_ <= 0) return;
  remaining_ -= device().time().unscaledDeltaTime();
  if (remaining_ <= 0) {
    // The wobble seldom ends at zero offset, so the last step restores the exact place.
    gameObject().setLocalPosition(rest_);
    return;
  }
  // A fast side-to-side wobble that dies away.
  const float strength = kAmplitude * static_cast<float>(remaining_ / kDuration);
  const float t = static_cast<float>(kDuration - remaining_);
  gameObject().setLocalPosition(
      {rest_.x + strength * std::sin(t * 90.0f), rest_.y + strength * 0.4f * std::cos(t * 70.0f)});
}

}  // namespace ludo::scenes
