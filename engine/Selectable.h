// The base of widgets the pointer can reach (Button, Toggle, InputField):
// the `interactable` switch and the pointer hooks Input calls on the
// topmost hit. Depends on Component.
#pragma once

#include "engine/Component.h"

namespace ludo::engine {

class Selectable : public Component {
 public:
  bool interactable() const { return interactable_; }
  void setInteractable(bool interactable) { interactable_ = interactable; }

  // Input only: a press and a release over this widget make a click.
  virtual void onPointerDown() {}
  virtual void onPointerUp() {}
  virtual void onPointerClick() {}

 private:
  bool interactable_ = true;
};

}  // namespace ludo::engine
