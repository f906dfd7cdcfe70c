/*
 * Turns a roll into a move without changing the board: findCandidates keeps the seat's pawns that
 * may move, in slot order, and pickMove chooses one of them. pickMove needs the same steps and
 * context the candidates were found with, since it does not test again whether a move is allowed.
 */
#include "match/rules/TurnRules.h"

namespace ludo::rules {

MoveCandidates findCandidates(const BoardState& board, int seat, int steps, const MoveContext& context) {
  MoveCandidates candidates;
  for (int slot = 0; slot < BoardState::kPawnsPerSeat; ++slot) {
    const PawnId pawn = BoardState::pawnOf(seat, slot);
    if (CheckIfCanMove(board, pawn, steps, context))
      candidates.pawns[static_cast<std::size_t>(candidates.count++)] = pawn;
  }
  return candidates;
}

MovePick pickMove(const BoardState& board, const MoveCandidates& candidates, int steps, const MoveContext& context) {
  if (candidates.count == 0) return {};
  const PawnId last = candidates.pawns[static_cast<std::size_t>(candidates.count - 1)];
  // When the two candidates are one joint there is nothing to score; the pawn that is not main is
  // returned. With 4 and 6 joined and 6 main, that is 4.
  if (candidates.count == 2 && board.inJoint(last) && board.partner(last) == candidates.pawns[0])
    return {PickKind::JointAsOne, board.isMainInJoint(last) ? board.partner(last) : last};
  if (candidates.count == 1) return {PickKind::OnlyChoice, last};

  PawnId best = candidates.pawns[0];
  int bestScore = GetMoveScore(board, best, steps, context);
  for (int i = 1; i < candidates.count; ++i) {
    const PawnId pawn = candidates.pawns[static_cast<std::size_t>(i)];
    const int score = GetMoveScore(board, pawn, steps, context);
    // Strictly greater, so an equal score keeps the lower slot: 400, 700, 700 picks the second.
    if (score > bestScore) {
      best = pawn;
      bestScore = score;
    }
  }
  return {PickKind::BestScore, best};
}

}  // namespace ludo::rules
