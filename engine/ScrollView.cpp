/*
 * Scrolls a content object vertically inside a view by rewriting its local position from one
 * clamped offset. Wheel, drag, selection and paging keys, handled in update, all end in setOffset,
 * which asks maxOffset for the limit and also places the thumb. awake must run first, because it
 * records the content's resting position that both methods measure from.
 */
#include "engine/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/Device.h"
#include "engine/Input.h"
#include "engine/InputField.h"
#include "engine/Object.h"
#include "engine/RectMask.h"
#include "engine/Selectable.h"

namespace ludo::engine {

namespace {
bool within(const Object* o, const Object& ancestor) {
  for (; o; o = o->parent())
    if (o == &ancestor) return true;
  return false;
}
}  // namespace

void ScrollView::awake() {
  if (!gameObject().getComponent<RectMask>()) gameObject().addComponent<RectMask>();
  top_ = content_->localPosition();
  setOffset(0);
}

float ScrollView::height() const { return gameObject().size().y; }

float ScrollView::scale() const {
  const float s = gameObject().lossyScale().y;
  return s > 1e-6f ? s : 1;
}

// With no active rows the start value leaves the result negative, so the limit is 0. For a height
// of 400 and a lowest row edge at 500 it is 500 + 10 - 200 = 310.
float ScrollView::maxOffset() const {
  float bottom = -height() / 2;  // of the lowest shown row, in the view's own pixels at offset 0
  for (const auto& row : content_->children())
    if (row->activeSelf())
      bottom = std::max(bottom, top_.y + row->localPosition().y + row->size().y * row->localScale().y / 2);
  return std::max(0.0f, bottom + kPadding - height() / 2);
}

void ScrollView::setOffset(float offset) {
  offset_ = std::clamp(offset, 0.0f, maxOffset());
  content_->setLocalPosition({top_.x, top_.y - offset_});
  if (!thumb) return;
  const float range = maxOffset();
  thumb->setActive(range > 0);
  if (range <= 0) return;
  // The thumb gets the share of the track that the view has of the whole, but at least 40. With h
  // 400 and range 400 it is 200 long; at offset 400 its centre is -200 + 100 + 200 = 100, so it
  // touches the bottom edge.
  const float h = height(), length = std::max(40.0f, h * h / (h + range));
  thumb->setSize({thumb->size().x, length});
  thumb->setLocalPosition({thumb->localPosition().x, -h / 2 + length / 2 + (h - length) * offset_ / range});
}

void ScrollView::scrollIntoView(const Object& row) {
  const float s = scale();
  const float centre = (row.position().y - gameObject().position().y) / s;
  const float half = row.size().y * row.lossyScale().y / 2 / s;
  const float top = -height() / 2 + kPadding, bottom = height() / 2 - kPadding;
  if (centre - half < top)
    setOffset(offset_ - (top - (centre - half)));
  else if (centre + half > bottom)
    setOffset(offset_ + (centre + half - bottom));
}

bool ScrollView::reaches(Vec2 p) const {
  if (!gameObject().containsPoint(p)) return false;
  // No hit at all also counts as reaching the view, so gaps between rows still scroll.
  const Object* hit = device().input().objectAt(p);
  return !hit || within(hit, gameObject());
}

void ScrollView::update() {
  Input& input = device().input();
  setOffset(offset_);  // rows may have come or gone since the last frame
  if (input.wheelThisFrame() != 0 && reaches(input.pointerPosition()))
    setOffset(offset_ - input.wheelThisFrame() * kWheelStep);

  if (input.pointerPressedThisFrame() && reaches(input.pressPosition())) {
    dragging_ = true;
    dragged_ = false;
    dragFromY_ = input.pressPosition().y;
    dragFromOffset_ = offset_;
  }
  if (dragging_) {
    const float moved = input.pointerPosition().y - dragFromY_;
    if (!dragged_ && std::abs(moved) > kDragSlop) {
      dragged_ = true;
      input.cancelPress();  // a drag, not a tap on the row it began on
    }
    // Measured from the press, not from the last frame, so clamping at an end adds no drift. At
    // scale 2, moving 60 screen pixels scrolls 30.
    if (dragged_) setOffset(dragFromOffset_ - moved / scale());
    if (!input.pointerHeld()) dragging_ = false;
  }

  const Selectable* selected = input.selected();
  const bool inList = selected && within(&selected->gameObject(), *content_);
  if (inList && selected != lastSelected_) scrollIntoView(selected->gameObject());
  // Stored even for a selection outside the list, so coming back to the same row scrolls it into
  // sight again.
  lastSelected_ = selected;
  if (!inList) return;
  if (input.getKeyDown(Key::PageUp)) setOffset(offset_ - height());
  if (input.getKeyDown(Key::PageDown)) setOffset(offset_ + height());
  if (dynamic_cast<const InputField*>(selected)) return;  // Home and End move its caret
  if (input.getKeyDown(Key::Home)) setOffset(0);
  if (input.getKeyDown(Key::End)) setOffset(maxOffset());
}

}  // namespace ludo::engine
