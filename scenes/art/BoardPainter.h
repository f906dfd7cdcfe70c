// BoardPainter: draws the cross board (yards, track, safe start and star
// fields, home columns, the home triangles) for one seating of colours.
// Used by the sprite library; depends on Canvas, BoardGeometry and Palette.
#pragma once

#include <array>

#include "scenes/art/Canvas.h"

namespace ludo::scenes {

struct BoardPainter {
  // `seatColours[k]` is the board tone of seat k; `scale` is canvas pixels per
  // logical pixel (2 keeps the board sharp on high-density windows).
  static Canvas paint(const std::array<Rgba, 4>& seatColours, float scale);
};

}  // namespace ludo::scenes
