// Pointer, key and text input of one Device. Events queue up between frames
// and are dispatched inside the frame: a press and release over the same
// Selectable (Button, Toggle, InputField) clicks it; the hit is the topmost
// raycast target under the pointer in reverse drawing order. Escape is the
// device back key; typed text goes to the focused InputField. The wheel and
// a held pointer are read by scroll views; the keyboard-selected widget is
// the one keys press (set by the screens' focus walker).
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/Vec2.h"

namespace ludo::engine {

class Device;
class Object;
class Selectable;
class InputField;

// BackTab is Tab with Shift held.
enum class Key {
  Back,
  Return,
  Backspace,
  Delete,
  Tab,
  BackTab,
  Left,
  Right,
  Up,
  Down,
  Home,
  End,
  PageUp,
  PageDown,
  Space
};

class Input {
 public:
  explicit Input(Device& device);

  // [SECTION] Feeding events (window events, tests); dispatched next frame
  void pointerDown(Vec2 screenPoint);
  void pointerUp(Vec2 screenPoint);
  void pointerMove(Vec2 screenPoint);
  void keyDown(Key key);
  void typeText(const std::string& utf8);
  // Wheel notches at the pointer: positive turns towards the top of a list.
  void scrollWheel(float notches);
  void click(Vec2 screenPoint);  // press and release at one point
  // Clicks the centre of `object`. The click still goes to whatever is on top there.
  void clickOn(const Object& object);
  void pressBack() { keyDown(Key::Back); }

  // [SECTION] Reading, during a frame
  bool getKeyDown(Key key) const;  // pressed this frame
  bool backPressed() const { return getKeyDown(Key::Back); }
  bool pointerHeld() const { return pointerHeld_; }
  bool pointerPressedThisFrame() const { return pressedThisFrame_; }
  Vec2 pointerPosition() const { return pointerPosition_; }
  Vec2 pressPosition() const { return pressPosition_; }  // where the held or last press began
  float wheelThisFrame() const { return wheel_; }        // notches turned this frame
  // The press under way no longer clicks when released: a drag took it over.
  void cancelPress();
  // The Selectable that a press at `screenPoint` would reach, or null when
  // nothing or a non-selectable raycast target (a panel) is on top there.
  Selectable* hitTest(Vec2 screenPoint) const;
  // The topmost raycast target at `screenPoint` (a widget, a panel), or null.
  Object* objectAt(Vec2 screenPoint) const;
  Object* lastClicked() const { return lastClicked_; }  // cleared when that object is swept
  uint64_t clickCount() const { return clickCount_; }   // clicks delivered since the device started

  // [SECTION] Focus
  InputField* focused() const { return focused_; }
  void setFocus(InputField* field);  // null: nothing focused; the old field ends its edit
  // The widget the keyboard points at, drawn with a focus ring by the screen.
  Selectable* selected() const { return selected_; }
  void select(Selectable* widget) { selected_ = widget; }

  // [SECTION] Device only
  void dispatch();                    // frame step 2
  void forget(const Object* object);  // an object is being swept

 private:
  struct Event {
    enum class Kind { Down, Up, Move, Key, Text, Wheel } kind;
    Vec2 point;
    Key key = Key::Back;
    std::string text;
    float notches = 0;
  };
  void deliver(const Event& event);

  Device& device_;
  std::vector<Event> queue_;
  std::set<Key> keysThisFrame_;
  bool pointerHeld_ = false;
  bool pressedThisFrame_ = false;
  Vec2 pointerPosition_{};
  Vec2 pressPosition_{};
  float wheel_ = 0;
  Selectable* pressed_ = nullptr;
  InputField* focused_ = nullptr;
  Selectable* selected_ = nullptr;
  Object* lastClicked_ = nullptr;
  uint64_t clickCount_ = 0;
};

}  // namespace ludo::engine
