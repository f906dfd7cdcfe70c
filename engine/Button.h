// A clickable widget: onClick fires when a press and release land on it
// while it is interactable and active. A non-interactable button still
// catches the pointer, so nothing below it is clicked; the Renderer greys
// its Image. Depends on Selectable and Event.
#pragma once

#include "engine/Event.h"
#include "engine/Selectable.h"

namespace ludo::engine {

class Button : public Selectable {
 public:
  Event<> onClick;

  void onPointerClick() override;
};

}  // namespace ludo::engine
