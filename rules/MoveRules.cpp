#include "rules/MoveRules.h"

namespace ludo::rules {

bool noMovePossibleForAnyRoll(const BoardState& board, const bool* playing, const MoveContext* contexts) {
  for (int seat = 0; seat < board.seatCount(); ++seat) {
    if (!playing[seat]) continue;
    for (int slot = 0; slot < BoardState::kPawnsPerSeat; ++slot)
      // A six first: it moves every pawn that can move at all, but for one close to home.
      for (int roll = 6; roll >= 1; --roll)
        if (CheckIfCanMove(board, BoardState::pawnOf(seat, slot), roll, contexts[seat])) return false;
  }
  return true;
}

}  // namespace ludo::rules
