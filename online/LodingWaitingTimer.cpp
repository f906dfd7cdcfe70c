/*
 * Counts down once per second from frame times and reveals the back button at the end of each run.
 */
#include "online/LodingWaitingTimer.h"

#include <string>

#include "engine/Button.h"
#include "engine/Device.h"
#include "engine/Object.h"
#include "engine/Text.h"

namespace ludo {

void LodingWaitingTimer::awake() { hasResults = false; }

void LodingWaitingTimer::onEnable() { Reset(); }

void LodingWaitingTimer::Reset() { Seconds = kStartSeconds; }

void LodingWaitingTimer::update() {
  // Ten units make one second: frames of 0.25 s add 2.5 each, so the fourth lowers Seconds by one.
  millisecond += 10.0f * static_cast<float>(device().time().deltaTime());
  if (millisecond >= 10.0f) {
    Seconds -= 1;
    millisecond = 0;
    if (Seconds <= 0) {
      // Set before the text is written, so the display goes from 1 to 40 and does not show 0.
      Seconds = kAgainSeconds;
      if (backBtn != nullptr) {
        backBtn->setActive(true);
        if (auto* button = backBtn->getComponent<engine::Button>()) button->setInteractable(true);
      }
    }
  }
  if (m_text != nullptr) m_text->text = std::to_string(Seconds);
}

}  // namespace ludo
