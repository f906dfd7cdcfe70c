// KeyFocus: the menu's keyboard. Tab and Shift+Tab step through the widgets a
// tap could reach now (shown, usable, not under a window), in drawing order;
// the arrows step to the nearest one in their direction; Return and Space
// press the selected button or toggle, and selecting a text field focuses it
// for typing. Return with a text field or nothing selected submits the front
// panel's ReturnSubmits, as on the login screen. A ring is drawn around the
// selected widget; a press of the pointer hides it. Rows of a scrolled list
// count while the list can be reached (the list scrolls them into sight).
// Depends on the engine and KeyActions.
#pragma once

#include <vector>

#include "engine/Component.h"

namespace ludo::engine {
class Input;
class Object;
class Selectable;
}  // namespace ludo::engine

namespace ludo::scenes {

class KeyFocus : public engine::Component {
 public:
  static constexpr float kRingGap = 6;  // pixels between the widget's edge and the ring
  static constexpr float kRingWidth = 5;

  // The widgets the keys walk now, in drawing order.
  std::vector<engine::Selectable*> walkable() const;
  engine::Object* ring() const { return ring_; }

  void start() override;
  void update() override;
  void onDestroy() override;

 private:
  bool reachable(const engine::Selectable& widget) const;
  void select(engine::Selectable* widget);
  void press(engine::Selectable& widget);
  void submitFrontPanel(engine::Selectable* from);
  engine::Selectable* nearestToward(engine::Selectable* from, float dx, float dy) const;
  void drawRing();

  engine::Object* ring_ = nullptr;
};

}  // namespace ludo::scenes
