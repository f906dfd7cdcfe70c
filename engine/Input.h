// Pointer, key and text input of one Device. Events queue up between frames
// and are dispatched inside the frame: a press and release over the same
// Selectable (Button, Toggle, InputField) clicks it; the hit is the topmost
// raycast target under the pointer in reverse drawing order. Escape is the
// device back key; typed text goes to the focused InputField.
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

enum class Key { Back, Return, Backspace, Delete, Tab, Left, Right, Home, End, Space };

class Input {
 public:
  explicit Input(Device& device);

  // [SECTION] Feeding events (window events, tests); dispatched next frame
  void pointerDown(Vec2 screenPoint);
  void pointerUp(Vec2 screenPoint);
  void pointerMove(Vec2 screenPoint);
  void keyDown(Key key);
  void typeText(const std::string& utf8);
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
  // The Selectable that a press at `screenPoint` would reach, or null when
  // nothing or a non-selectable raycast target (a panel) is on top there.
  Selectable* hitTest(Vec2 screenPoint) const;
  Object* lastClicked() const { return lastClicked_; }  // cleared when that object is swept
  uint64_t clickCount() const { return clickCount_; }   // clicks delivered since the device started

  // [SECTION] Focus
  InputField* focused() const { return focused_; }
  void setFocus(InputField* field);  // null: nothing focused; the old field ends its edit

  // [SECTION] Device only
  void dispatch();                    // frame step 2
  void forget(const Object* object);  // an object is being swept

 private:
  struct Event {
    enum class Kind { Down, Up, Move, Key, Text } kind;
    Vec2 point;
    Key key = Key::Back;
    std::string text;
  };
  Object* hitObject(Vec2 screenPoint) const;
  void deliver(const Event& event);

  Device& device_;
  std::vector<Event> queue_;
  std::set<Key> keysThisFrame_;
  bool pointerHeld_ = false;
  bool pressedThisFrame_ = false;
  Vec2 pointerPosition_{};
  Selectable* pressed_ = nullptr;
  InputField* focused_ = nullptr;
  Object* lastClicked_ = nullptr;
  uint64_t clickCount_ = 0;
};

}  // namespace ludo::engine
