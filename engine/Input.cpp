/*
 * Turns queued pointer, key and text events into widget calls once per frame. The feeding methods
 * just append to queue_; dispatch() drains it in order and deliver() updates the state and calls
 * the widgets. A press stores its Selectable in pressed_, and the release runs a second hit test
 * against it to decide on a click. The widget pointers held here do not own anything, so forget()
 * must run before an object is freed.
 */
#include "engine/Input.h"

#include <exception>

#include "engine/Device.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/Object.h"
#include "engine/RectMask.h"
#include "engine/Selectable.h"
#include "engine/Text.h"

namespace ludo::engine {

Input::Input(Device& device) : device_(device) {}

// [SECTION] Feeding events

void Input::pointerDown(Vec2 p) { queue_.push_back({Event::Kind::Down, p}); }
void Input::pointerUp(Vec2 p) { queue_.push_back({Event::Kind::Up, p}); }
void Input::pointerMove(Vec2 p) { queue_.push_back({Event::Kind::Move, p}); }
void Input::keyDown(Key key) { queue_.push_back({Event::Kind::Key, {}, key}); }
void Input::typeText(const std::string& utf8) { queue_.push_back({Event::Kind::Text, {}, Key::Back, utf8}); }
void Input::scrollWheel(float notches) { queue_.push_back({Event::Kind::Wheel, {}, Key::Back, {}, notches}); }

void Input::click(Vec2 p) {
  pointerDown(p);
  pointerUp(p);
}

void Input::clickOn(const Object& object) { click(object.position()); }

bool Input::getKeyDown(Key key) const { return keysThisFrame_.count(key) > 0; }

// [SECTION] Hit testing

namespace {
// A disabled mask does not clip the pointer.
bool masks(const Object& o) {
  auto* mask = o.getComponent<RectMask>();
  return mask && mask->enabled();
}

// One active component that qualifies is enough. Interactability is not asked, so a greyed-out
// Selectable still blocks what lies beneath it.
bool catchesPointer(const Object& o) {
  for (auto& c : o.components()) {
    if (!c->isActiveAndEnabled()) continue;
    if (auto* image = dynamic_cast<const Image*>(c.get()); image && image->raycastTarget) return true;
    if (auto* text = dynamic_cast<const Text*>(c.get()); text && text->raycastTarget) return true;
    if (dynamic_cast<const Selectable*>(c.get())) return true;
  }
  return false;
}

// Topmost first: later children draw over earlier ones and over their parent.
const Object* topmostAt(const Object& node, Vec2 p) {
  if (!node.activeSelf()) return nullptr;
  // A mask hides its children outside its rectangle from the pointer as from the eye.
  if (masks(node) && !node.containsPoint(p)) return nullptr;
  const auto& children = node.children();
  // The index is unsigned, hence the test before the decrement: three children are visited as 2,
  // 1, 0, and an empty list is skipped.
  for (size_t i = children.size(); i-- > 0;)
    if (const Object* hit = topmostAt(*children[i], p)) return hit;
  // The node comes after its children, which may be hit outside its rectangle when no mask clips
  // them.
  if (catchesPointer(node) && node.containsPoint(p)) return &node;
  return nullptr;
}
}  // namespace

Object* Input::objectAt(Vec2 p) const {
  const auto roots = device_.scenes().rootsInDrawingOrder();
  for (size_t i = roots.size(); i-- > 0;)
    if (const Object* hit = topmostAt(*roots[i], p)) return const_cast<Object*>(hit);
  return nullptr;
}

Selectable* Input::hitTest(Vec2 p) const {
  Object* hit = objectAt(p);
  // Climbs from the hit towards the root, so a press on a button's label reaches the button.
  for (Object* o = hit; o; o = o->parent())
    for (auto* s : o->getComponents<Selectable>())
      if (s->isActiveAndEnabled()) return s;
  return nullptr;
}

// [SECTION] Dispatch

void Input::setFocus(InputField* field) {
  // Refocusing the same field must not end its edit.
  if (focused_ == field) return;
  InputField* old = focused_;
  // Switched before endEdit() so that onEndEdit listeners already see the new focus.
  focused_ = field;
  if (old) old->endEdit();
}

void Input::cancelPress() {
  // Cleared first, so the later release finds no press and does not click.
  if (Selectable* pressed = std::exchange(pressed_, nullptr)) pressed->onPointerUp();
}

void Input::dispatch() {
  // Per-frame values are reset here, not at the end of the frame, so later steps can still read
  // them.
  keysThisFrame_.clear();
  pressedThisFrame_ = false;
  wheel_ = 0;
  std::vector<Event> batch;
  // Handlers may queue events while the batch runs; those land in the emptied queue_ and wait for
  // the next dispatch.
  batch.swap(queue_);
  for (auto& e : batch) {
    // A failing click handler is logged; the other events of the frame still go out.
    try {
      deliver(e);
    } catch (const std::exception& ex) {
      device_.log().error(std::string("input handler failed: ") + ex.what());
    } catch (...) { device_.log().error("input handler failed: unknown exception"); }
  }
}

void Input::deliver(const Event& e) {
  switch (e.kind) {
    case Event::Kind::Move: pointerPosition_ = e.point; break;
    case Event::Kind::Down: {
      pointerPosition_ = e.point;
      pointerHeld_ = true;
      pressedThisFrame_ = true;
      pressPosition_ = e.point;
      Selectable* target = hitTest(e.point);
      if (focused_ && static_cast<Selectable*>(focused_) != target) setFocus(nullptr);
      // A widget that is not interactable leaves this null, so its release does nothing.
      pressed_ = target && target->interactable() ? target : nullptr;
      if (pressed_) pressed_->onPointerDown();
      break;
    }
    case Event::Kind::Up: {
      pointerPosition_ = e.point;
      pointerHeld_ = false;
      Selectable* pressed = std::exchange(pressed_, nullptr);
      if (!pressed) break;
      pressed->onPointerUp();
      // A click needs the release over the same widget, still usable.
      if (hitTest(e.point) == pressed && pressed->interactable() && pressed->isActiveAndEnabled()) {
        // Recorded before the handler runs, so the handler sees its own click and an exception
        // does not lose it.
        lastClicked_ = &pressed->gameObject();
        ++clickCount_;
        pressed->onPointerClick();
      }
      break;
    }
    case Event::Kind::Key: {
      keysThisFrame_.insert(e.key);
      if (!focused_) break;
      if (e.key == Key::Backspace) focused_->backspace();
      if (e.key == Key::Return) setFocus(nullptr);
      break;
    }
    case Event::Kind::Text:
      if (focused_) focused_->insertText(e.text);
      break;
    // Wheel events of one frame add up: 1 and then 2 notches read as 3.
    case Event::Kind::Wheel: wheel_ += e.notches; break;
  }
}

// Drops the pointers without onPointerUp() or endEdit(), as the widget is going away.
void Input::forget(const Object* object) {
  if (pressed_ && &pressed_->gameObject() == object) pressed_ = nullptr;
  if (focused_ && &focused_->gameObject() == object) focused_ = nullptr;
  if (selected_ && &selected_->gameObject() == object) selected_ = nullptr;
  if (lastClicked_ == object) lastClicked_ = nullptr;
}

}  // namespace ludo::engine
