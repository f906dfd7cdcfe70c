// Small keyboard and lifetime helpers of the login and menu screens: Return
// submits the panel it sits on while that panel is shown, Tab moves the focus
// to the panel's next text input, and a hook runs when the scene that holds
// it is destroyed (screens use it to unhook components that outlive them).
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
    size_t next = 0;
    for (size_t i = 0; i < fields_.size(); ++i)
      if (input.focused() == fields_[i]) next = (i + 1) % fields_.size();
    input.setFocus(fields_[next]);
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
