// A vertical list seen through its object's rectangle: `content`, a child of
// the view, moves up as the list scrolls, and a RectMask on the view hides
// (from the eye and the pointer) what lies outside. The wheel over the view,
// a drag that starts on it (past a few pixels the press no longer clicks),
// and Page Up / Page Down / Home / End while the keyboard-selected widget is
// in the list scroll it; a selection that moves into the list is scrolled
// into sight. The offset is clamped between the first and the last row. An
// optional `thumb`, a child of the view, shows where the view is. Depends on
// Component, Input, Object and RectMask.
#pragma once

#include "engine/Component.h"
#include "engine/Vec2.h"

namespace ludo::engine {

class Object;

class ScrollView : public Component {
 public:
  static constexpr float kWheelStep = 110;  // pixels per wheel notch: one row of a typical list
  static constexpr float kDragSlop = 12;    // pixels a press may move and still click
  static constexpr float kPadding = 10;     // kept below the last row and around a row scrolled into sight

  // `content` is a child of the view, placed where the list's top shows.
  explicit ScrollView(Object* content) : content_(content) {}

  Object* thumb = nullptr;  // sized and moved along the view's right edge; hidden while all fits

  float offset() const { return offset_; }  // pixels scrolled down from the top
  float maxOffset() const;
  void setOffset(float offset);  // clamped
  void scrollIntoView(const Object& row);
  Object* content() const { return content_; }

  void awake() override;
  void update() override;
  void onDisable() override { dragging_ = false; }

 private:
  bool reaches(Vec2 screenPoint) const;  // the pointer there meets this view, not something on top
  float height() const;
  float scale() const;

  Object* content_;
  Vec2 top_{};  // the content's local position at offset 0
  float offset_ = 0;
  bool dragging_ = false;
  bool dragged_ = false;
  float dragFromY_ = 0;
  float dragFromOffset_ = 0;
  const Component* lastSelected_ = nullptr;
};

}  // namespace ludo::engine
