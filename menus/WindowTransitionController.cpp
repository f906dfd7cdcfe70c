/*
 * Plays the opening animation when the window is enabled and the closing one on request; without
 * an animator or a "HideScreen" state the window is switched off at once.
 */
#include "menus/WindowTransitionController.h"

#include "engine/Animator.h"
#include "engine/Object.h"

namespace ludo {

void WindowTransitionController::awake() { animator = gameObject().getComponent<engine::Animator>(); }

void WindowTransitionController::onEnable() {
  if (animator) animator->play("ShowScreen");
}

void WindowTransitionController::HideScreen() {
  if (animator && animator->hasState("HideScreen"))
    animator->play("HideScreen");
  else
    DisableGameObject();
}

void WindowTransitionController::DisableGameObject() { gameObject().setActive(false); }

}  // namespace ludo
