// FortuneWheelSector: one slice of the fortune wheel, set on the wheel
// screen: its label, the text written into it, its weight in the draw and
// the reward run when the wheel stops on it. Depends on the engine's Event.
#pragma once

#include <string>

#include "engine/Event.h"

namespace ludo {

namespace engine {
class Object;
}

struct FortuneWheelSector {
  engine::Object* ValueTextObject = nullptr;  // label on the slice; may be absent
  std::string RewardValue = "100";            // text written into the label
  int Probability = 100;                      // weight of the slice in the draw
  engine::Event<int> RewardCallback;          // run once when the wheel stops here, with the coins won
};

}  // namespace ludo
