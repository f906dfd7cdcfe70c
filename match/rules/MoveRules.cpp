#include "match/rules/MoveRules.h"

#include <algorithm>

namespace ludo::rules {

int effectiveSteps(const BoardState& board, PawnId pawn, int steps) { return board.inJoint(pawn) ? steps / 2 : steps; }

bool CheckIfCanMove(const BoardState& board, PawnId pawn, int steps, const MoveContext& context) {
  const BoardLayout& layout = board.layout();
  const int seat = BoardState::seatOf(pawn);
  const int current = board.position(pawn);
  if (current < 0) return steps == 6;
  if (steps < 1) return false;
  if (board.inJoint(pawn) && steps % 2 != 0) return false;

  const int e = effectiveSteps(board, pawn, steps);
  const int target = current + e;
  const int lastOnPath = std::min(target, layout.pathLength() - 1);
  if (board.blockadeBetween(seat, current, lastOnPath)) {
    // A joint may land on another player's blockade of two whatever lies between.
    if (target != lastOnPath) return false;
    const FieldId field = board.fieldAt(seat, target);
    auto there = board.pawnsOn(field);
    if (there.size() != 2 || !board.isBlockade(field)) return false;
    return board.inJoint(pawn) && BoardState::seatOf(there[0]) != seat;
  }

  if (current == layout.homeIndex()) return false;
  if (target > layout.homeIndex()) return false;  // home takes an exact roll
  if (target <= layout.lastTrackIndex()) return true;
  return !context.needToKillOpponentToEnterHome || context.canEnterHome;
}

int GetMoveScore(const BoardState& board, PawnId pawn, int steps, const MoveContext& context) {
  const BoardLayout& layout = board.layout();
  const int seat = BoardState::seatOf(pawn);
  const int current = board.position(pawn);
  if (current < 0) return steps == 6 ? 300 : 0;
  if (context.mode == RuleMode::Quick && context.canEnterHome) return 500;

  const int target = current + effectiveSteps(board, pawn, steps);
  if (target == layout.homeIndex()) return 1000;
  // Candidates never overshoot; a stray question about one gets a neutral answer.
  if (target > layout.homeIndex()) return 0;

  const FieldId to = board.fieldAt(seat, target);
  const bool leavesSafety = layout.isProtected(board.fieldAt(seat, current));
  const bool reachesSafety = layout.isProtected(to);
  const int own = board.countOfSeatOn(to, seat);
  const int others = static_cast<int>(board.pawnsOn(to).size()) - own;
  // In order of precedence; written as one choice of values, which the processor can
  // take without branching (bots ask this for every candidate of every real choice).
  return !leavesSafety && reachesSafety ? 400 : own > 0 ? 700 : others > 0 ? 500 : leavesSafety ? -100 : 0;
}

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
