// DiceController2: sits on a die's rolling animation and reports its end — the animation
// calls FinishAnim on its last frame, which shows the rolled face on the main die.
// Depends on the engine and GameDiceController.
#pragma once

#include "engine/Component.h"

namespace ludo {

class GameDiceController;

class DiceController2 : public engine::Component {
 public:
  GameDiceController* mainDice = nullptr;  // the die whose animation this is (scene)

  void FinishAnim();
};

}  // namespace ludo
