// Small keyboard and lifetime helpers of the login and menu screens: Return
// submits the panel it sits on while that panel is shown, Tab and Shift+Tab
// move the focus to the panel's next or previous shown text input, and a hook
// runs when the scene that holds it is destroyed (screens use it to unhook
// components that outlive them). Under a KeyFocus (the menu) a panel leaves
// its keys to it, which submits the panel on Return. Header-only; depends on
// the engine's Component, Input and InputField.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Device.h"
#include "engine/Input.h"
#include "engine/InputField.h"
#include "engine/Object.h"

namespace ludo::scenes {

// The item `step` places after `current` in `items`, going round, among those
// `usable` takes; from no current item, the first (or the last going back).
// Null when none is usable.
template <class T, class Usable>
T* stepAmong(const std::vector<T*>& items, const T* current, int step, Usable usable) {
  const int n = static_cast<int>(items.size());
  int at = step > 0 ? n - 1 : 0;
  for (int i = 0; i < n; ++i)
    if (current && items[static_cast<size_t>(i)] == current) at = i;
  for (int k = 1; k <= n; ++k) {
    T* next = items[static_cast<size_t>(((at + k * step) % n + n) % n)];
    if (usable(next)) return next;
  }
  return nullptr;
}

class ReturnSubmits : public engine::Component {
 public:
  ReturnSubmits(std::function<void()> submit, std::vector<engine::InputField*> fields)
      : submit_(std::move(submit)), fields_(std::move(fields)) {}

  bool leftToFocus = false;  // a KeyFocus over the screen takes the keys
  // The field that takes the typing when the panel shows, and again whenever
  // no shown field has it (after an error, a click on a button): the player
  // never types into nothing, or into a field of a panel that went.
  engine::InputField* startField = nullptr;

  void onEnable() override {
    if (!leftToFocus && startField) device().input().setFocus(startField);
  }

  void submit() {
    if (submit_) submit_();
  }

  void update() override {
    if (leftToFocus) return;
    engine::Input& input = device().input();
    keepTyping(input);
    if (input.getKeyDown(engine::Key::Return) && submit_) {
      submit_();
      return;
    }
    const int step = input.getKeyDown(engine::Key::Tab) ? 1 : input.getKeyDown(engine::Key::BackTab) ? -1 : 0;
    if (step == 0 || fields_.empty()) return;
    // A field of a hidden step is skipped.
    engine::InputField* next = stepAmong(fields_, input.focused(), step, [](engine::InputField* field) {
      return field->gameObject().activeInHierarchy();
    });
    if (next) input.setFocus(next);
  }

 private:
  void keepTyping(engine::Input& input) {
    engine::InputField* now = input.focused();
    for (engine::InputField* field : fields_)
      if (field == now) lastTyped_ = field;
    if (!startField || (now && now->gameObject().activeInHierarchy())) return;
    engine::InputField* back = lastTyped_ && lastTyped_->gameObject().activeInHierarchy() ? lastTyped_ : startField;
    if (back->gameObject().activeInHierarchy()) input.setFocus(back);
  }

  std::function<void()> submit_;
  std::vector<engine::InputField*> fields_;
  engine::InputField* lastTyped_ = nullptr;
};

class DestroyHook : public engine::Component {
 public:
  explicit DestroyHook(std::function<void()> hook) : hook_(std::move(hook)) {}
  void onDestroy() override {
    if (hook_) hook_();
  }

 private:
  std::function<void()> hook_;
};

}  // namespace ludo::scenes
