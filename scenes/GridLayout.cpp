// Children are placed relative to the container's centre: the grid starts at
// the container's top-left corner and is centred horizontally.
#include "scenes/GridLayout.h"

#include <algorithm>

#include "engine/Object.h"

namespace ludo::scenes {

// Hidden children take no cell, so the others close up. Having no items or no columns ends the
// work before the divisions below.
void GridLayout::arrange() {
  engine::Object& box = gameObject();
  std::vector<engine::Object*> items;
  for (const auto& child : box.children())
    if (child->activeSelf()) items.push_back(child.get());
  if (items.empty() || columns_ <= 0) return;
  // Rounds up: 9 items in 4 columns give 3 rows.
  const int rows = (static_cast<int>(items.size()) + columns_ - 1) / columns_;
  const engine::Vec2 pitch = cell_ + spacing_;
  const float needed = rows * pitch.y - spacing_.y;
  // Six rows of 50 with gaps of 8 need 340; in a box 330 high everything shrinks to about 0.97.
  const float fit = needed > box.size().y ? box.size().y / needed : 1.0f;
  // A single short row is centred by its own width, while a short last row stays on the left.
  const int usedColumns = std::min(columns_, static_cast<int>(items.size()));
  const float width = (usedColumns * pitch.x - spacing_.x) * fit;
  const float left = -width / 2 + cell_.x * fit / 2;
  const float top = -box.size().y / 2 + cell_.y * fit / 2;
  for (size_t i = 0; i < items.size(); ++i) {
    const int column = static_cast<int>(i) % columns_, row = static_cast<int>(i) / columns_;
    items[i]->setLocalPosition({left + column * pitch.x * fit, top + row * pitch.y * fit});
    items[i]->setLocalScale(fit);
  }
}

}  // namespace ludo::scenes
