// VideoButtonCooldown: the menu's video button during the one-hour lock. It
// starts the cooldown after a paid video (StartButtonCode), shows the time
// left on the button and keeps it locked while the cooldown runs, and opens
// it again, with its own caption, when the cooldown reports its end.
// Depends on the engine's widgets and RewaredAdTimer.
#pragma once

#include <string>

#include "engine/Component.h"

namespace ludo {

namespace engine {
class Button;
class Text;
}  // namespace engine

class VideoButtonCooldown : public engine::Component {
 public:
  engine::Button* button = nullptr;  // the video button
  engine::Text* caption = nullptr;   // its text, "+100" while open
  std::string openCaption;           // the caption shown while the button is open

  // After a completed video: locks the button for the cooldown when none runs.
  void StartButtonCode();

  void update() override;
};

}  // namespace ludo
