#include "rules/TurnRules.h"

#include <algorithm>

namespace ludo::rules {

MoveCandidates findCandidates(const BoardState& board, int seat, int steps, const MoveContext& context) {
  MoveCandidates candidates;
  for (int slot = 0; slot < BoardState::kPawnsPerSeat; ++slot) {
    const PawnId pawn = BoardState::pawnOf(seat, slot);
    // Written in any case and counted only when it may move: this runs for every roll,
    // and an append without a branch leaves the processor nothing to mispredict.
    candidates.pawns[static_cast<std::size_t>(candidates.count)] = pawn;
    candidates.count += CheckIfCanMove(board, pawn, steps, context) ? 1 : 0;
  }
  return candidates;
}

MovePick pickMove(const BoardState& board, const MoveCandidates& candidates, int steps, const MoveContext& context) {
  if (candidates.count == 0) return {};
  const PawnId last = candidates.pawns[static_cast<std::size_t>(candidates.count - 1)];
  if (candidates.count == 2 && board.inJoint(last) && board.partner(last) == candidates.pawns[0])
    return {PickKind::JointAsOne, board.isMainInJoint(last) ? board.partner(last) : last};
  if (candidates.count == 1) return {PickKind::OnlyChoice, last};

  PawnId best = candidates.pawns[0];
  int bestScore = GetMoveScore(board, best, steps, context);
  for (int i = 1; i < candidates.count; ++i) {
    const PawnId pawn = candidates.pawns[static_cast<std::size_t>(i)];
    const int score = GetMoveScore(board, pawn, steps, context);
    // Only a higher score takes over, so the first of equal ones stays.
    best = score > bestScore ? pawn : best;
    bestScore = std::max(score, bestScore);
  }
  return {PickKind::BestScore, best};
}

}  // namespace ludo::rules
