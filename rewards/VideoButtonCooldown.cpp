/*
 * Starts the shared ad timer and mirrors its TimerOn state onto the button at each update: 1 locks
 * it and shows the time left, 2 reopens it once.
 */
#include "rewards/VideoButtonCooldown.h"

#include "engine/Button.h"
#include "engine/Device.h"
#include "engine/Text.h"
#include "rewards/RewaredAdTimer.h"

namespace ludo {

void VideoButtonCooldown::StartButtonCode() {
  RewaredAdTimer& timer = RewaredAdTimer::ensure();
  // A finished state 2 that update() has not yet consumed also makes this call do nothing.
  if (timer.TimerOn != 0) return;
  timer.TimerOn = 1;
  device().prefs().setInt("Mode_1_TimerOn", 1);
  timer.StartTimer(timer.TimerValue);
  if (button) button->setInteractable(false);
}

void VideoButtonCooldown::update() {
  RewaredAdTimer* timer = RewaredAdTimer::Instance();
  if (!timer) return;
  if (timer->TimerOn == 1) {
    if (caption) caption->text = timer->simpleFormatted;
    if (button) button->setInteractable(false);
  } else if (timer->TimerOn == 2) {
    if (caption) caption->text = openCaption;
    if (button) button->setInteractable(true);
    // Clearing and saving the state makes this branch run once per finished cooldown.
    timer->TimerOn = 0;
    device().prefs().setInt("Mode_1_TimerOn", 0);
  } else if (button && !button->interactable()) {
    button->setInteractable(true);
    if (caption) caption->text = openCaption;
  }
}

}  // namespace ludo
