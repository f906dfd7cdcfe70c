// GridLayout: arranges the active children of its object in rows of cells,
// left to right and top to bottom, shrinking them uniformly when there are
// more rows than fit. The chat window's phrase grid and emoji strip use it,
// since the chat controller only adds buttons. Depends on the engine's Component.
#pragma once

#include "engine/Component.h"
#include "engine/Vec2.h"

namespace ludo::scenes {

class GridLayout : public engine::Component {
 public:
  GridLayout(engine::Vec2 cell, engine::Vec2 spacing, int columns)
      : cell_(cell), spacing_(spacing), columns_(columns) {}

  void update() override { arrange(); }
  // Places the children now (also done every frame, so added buttons settle at once).
  void arrange();

 private:
  engine::Vec2 cell_;
  engine::Vec2 spacing_;
  int columns_;
};

}  // namespace ludo::scenes
