/*
 * Handles the back key and slides the quit popup in and out. Each press does one thing: leave
 * through the result window, close one panel, or toggle the popup, tried in that order.
 */
#include "match/UIManagerGame.h"

#include "engine/Animator.h"
#include "engine/Device.h"
#include "engine/Object.h"

namespace ludo {

namespace {
constexpr double kSlideOutSeconds = 0.55;

// An object without an animator, or without this state, is left as it is.
void play(engine::Object* object, const char* state) {
  if (object == nullptr) return;
  if (auto* animator = object->getComponent<engine::Animator>(); animator != nullptr && animator->hasState(state))
    animator->play(state);
}

bool isOpen(const engine::Object* panel) { return panel != nullptr && panel->activeSelf(); }
}  // namespace

void UIManagerGame::OpenWindow() {
  // A slide-out still under way must not hide the popup we open again.
  cancelInvoke("HideQuitPanel");
  if (quitPanel != nullptr) quitPanel->setActive(true);
  quitPopupVisible = true;
  play(quitPopup, "SlideInAnimation");
}

void UIManagerGame::CloseWindow() {
  // Changes at once, not when the slide ends, so a toggle during the slide-out opens the popup
  // again.
  quitPopupVisible = false;
  play(quitPopup, "SlideOutAnimation");
  // The panel stays active until the slide has played; the name must match the one OpenWindow()
  // cancels.
  invoke("HideQuitPanel", kSlideOutSeconds, [this] {
    if (quitPanel != nullptr) quitPanel->setActive(false);
  });
}

void UIManagerGame::TogglePopup() {
  if (quitPopupVisible)
    CloseWindow();
  else
    OpenWindow();
}

void UIManagerGame::update() {
  if (!device().input().backPressed()) return;
  if (resultWindow != nullptr && resultWindow->activeInHierarchy() && leaveResults) {
    leaveResults();
    return;
  }
  for (auto* panel : {alertPanel, helpPanel, settingPanel, exitPanel}) {
    if (isOpen(panel)) {
      panel->setActive(false);
      return;
    }
  }
  TogglePopup();
}

}  // namespace ludo
