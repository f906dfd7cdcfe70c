// WindowTransitionController: on an animated window; each time the window is
// shown it plays the animator state "ShowScreen"; HideScreen() plays
// "HideScreen", whose last frame calls DisableGameObject() to hide the window.
// Depends on the engine's Animator.
#pragma once

#include "engine/Component.h"

namespace ludo {

namespace engine {
class Animator;
}

class WindowTransitionController : public engine::Component {
 public:
  engine::Animator* animator = nullptr;  // found when the component is created

  void HideScreen();
  void DisableGameObject();

  void awake() override;
  void onEnable() override;
};

}  // namespace ludo
