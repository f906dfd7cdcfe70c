// An on/off widget: a click flips isOn and fires onValueChanged; `graphic`
// (a checkmark object) is shown while on. Toggles sharing a group id under
// one parent behave as radio buttons. Depends on Selectable and Event.
#pragma once

#include "engine/Event.h"
#include "engine/Selectable.h"

namespace ludo::engine {

class Object;

class Toggle : public Selectable {
 public:
  Event<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  void setIsOn(bool on);  // fires onValueChanged when it changes
  void setIsOnWithoutNotify(bool on);
  void setGraphic(Object* checkmark);  // shown while on
  Object* graphic() const { return graphic_; }
  // Toggles with the same non-zero group under the same parent: turning one on
  // turns the others off, and clicking the one that is on keeps it on.
  void setGroup(int group) { group_ = group; }
  int group() const { return group_; }

  void onPointerClick() override;
  void awake() override;

 private:
  void showGraphic();
  bool isOn_ = false;
  int group_ = 0;
  Object* graphic_ = nullptr;
};

}  // namespace ludo::engine
