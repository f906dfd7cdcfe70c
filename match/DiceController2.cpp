/*
 * Forwards the end of the animation to SetDiceValue when a die is wired.
 */
#include "match/DiceController2.h"

#include "match/GameDiceController.h"

namespace ludo {

void DiceController2::FinishAnim() {
  if (mainDice) mainDice->SetDiceValue();
}

}  // namespace ludo
