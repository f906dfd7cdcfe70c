// The match screen's back key and quit popup: the back key closes the first
// open panel (alert, help, settings, exit), or else slides the quit popup in
// or out. Depends on the engine (Input, Animator).
//
// Scene wiring: the four panels, `quitPanel` and `quitPopup` (with Animator
// states "SlideInAnimation" and "SlideOutAnimation").
#pragma once

#include "engine/Component.h"

namespace ludo {

namespace engine {
class Object;
}

class UIManagerGame : public engine::Component {
 public:
  engine::Object* alertPanel = nullptr;
  engine::Object* helpPanel = nullptr;
  engine::Object* settingPanel = nullptr;
  engine::Object* exitPanel = nullptr;
  engine::Object* quitPanel = nullptr;
  engine::Object* quitPopup = nullptr;
  bool quitPopupVisible = false;

  void OpenWindow();   // slides the quit popup in
  void CloseWindow();  // slides it out; the panel hides 0.55 s later
  void TogglePopup();

  void update() override;
};

}  // namespace ludo
