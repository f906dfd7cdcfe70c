// A picture filling its object's rectangle: a sprite (or a plain rectangle
// without one) tinted by `color`, optionally filled only in part (horizontal
// from the left, vertical from the bottom, radial clockwise from the top), as
// countdown rings and progress bars need. A raycast target catches the
// pointer. Depends on Component, Color and Sprite.
#pragma once

#include <memory>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Sprite.h"

namespace ludo::engine {

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

class Image : public Component {
 public:
  Image() = default;
  explicit Image(Color color) : color(color) {}
  explicit Image(std::shared_ptr<Sprite> sprite, Color color = Color::white())
      : sprite(std::move(sprite)), color(color) {}

  std::shared_ptr<Sprite> sprite;  // null draws a plain rectangle
  Color color = Color::white();
  FillMethod fillMethod = FillMethod::None;
  bool raycastTarget = true;

  float fillAmount() const { return fillAmount_; }
  void setFillAmount(float amount);  // clamped to 0..1

 private:
  float fillAmount_ = 1;
};

}  // namespace ludo::engine
