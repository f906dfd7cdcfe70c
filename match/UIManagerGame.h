// The match screen's back key and quit popup: the back key closes the first
// open panel (alert, help, settings, exit), leaves a finished match through
// its result window (nothing is lost there, so there is nothing to confirm),
// or else slides the quit popup in or out. Depends on the engine (Input, Animator).
//
// Scene wiring: the four panels, `quitPanel` and `quitPopup` (with Animator
// states "SlideInAnimation" and "SlideOutAnimation").
#pragma once

#include <functional>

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
  // The result window and its way out, taken by the back key while it shows.
  engine::Object* resultWindow = nullptr;
  std::function<void()> leaveResults;

  void OpenWindow();   // slides the quit popup in
  void CloseWindow();  // slides it out; the panel hides 0.55 s later
  void TogglePopup();

  void update() override;
};

}  // namespace ludo
