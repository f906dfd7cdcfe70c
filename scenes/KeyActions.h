// Small keyboard and lifetime helpers of the login and menu screens: Return
// submits the panel it sits on while that panel is shown, Tab moves the focus
// to the panel's next shown text input, and a hook runs when the scene that
// holds it is destroyed (screens use it to unhook components that outlive them).
// Header-only; depends on the engine's Component, Input and InputField.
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

class ReturnSubmits : public engine::Component {
 public:
  ReturnSubmits(std::function<void()> submit, std::vector<engine::InputField*> fields)
      : submit_(std::move(submit)), fields_(std::move(fields)) {}

  void update() override {
    engine::Input& input = device().input();
    if (input.getKeyDown(engine::Key::Return) && submit_) {
      submit_();
      return;
    }
    if (!input.getKeyDown(engine::Key::Tab) || fields_.empty()) return;
    // The next shown field after the focused one (a field of a hidden step is skipped).
    size_t at = fields_.size() - 1;
    for (size_t i = 0; i < fields_.size(); ++i)
      if (input.focused() == fields_[i]) at = i;
    for (size_t step = 1; step <= fields_.size(); ++step) {
      engine::InputField* next = fields_[(at + step) % fields_.size()];
      if (next->gameObject().activeInHierarchy()) {
        input.setFocus(next);
        return;
      }
    }
  }

 private:
  std::function<void()> submit_;
  std::vector<engine::InputField*> fields_;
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
