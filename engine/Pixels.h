// A captured RGBA picture (rows top to bottom), as the Renderer's screen
// capture returns it and the PNG encoder takes it. Standard library only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Color.h"

namespace ludo::engine {

struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;

  bool empty() const { return width <= 0 || height <= 0; }
  // 8-bit channels of the pixel at (x, y); zeros outside the picture.
  struct Rgba8 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba8&) const = default;
  };
  Rgba8 at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    const size_t i = (static_cast<size_t>(y) * width + x) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
  }
};

}  // namespace ludo::engine
