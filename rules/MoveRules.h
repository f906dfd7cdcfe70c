// MoveRules: which pawn may move by a roll, and the score a bot gives each candidate.
// Used by the kernel match runner and by LudoPawnController (CheckIfCanMove,
// GetMoveScore), so both decide alike. Depends on BoardState and RuleMode.
#pragma once

#include <algorithm>

#include "rules/BoardState.h"
#include "rules/RuleMode.h"

namespace ludo::rules {

// What a rule decision needs beyond the board: the rule set and the mover's flags.
struct MoveContext {
  RuleMode mode = RuleMode::Classic;
  bool needToKillOpponentToEnterHome = false;  // the session flag, set in Master and Quick
  bool canEnterHome = false;                   // the moving seat has captured in this match
};

// Steps a pawn actually walks for a roll: half the roll for a joint (rounded down).
int effectiveSteps(const BoardState& board, PawnId pawn, int steps);

// May `pawn` move by a roll of `steps`? Yard pawns need a six; joints need an even roll;
// blockades (two pawns led by a joint) stop every pawn, but a joint may land on another
// player's blockade; home needs an exact roll and, when the flag asks, a capture first.
bool CheckIfCanMove(const BoardState& board, PawnId pawn, int steps, const MoveContext& context);

// The bot's score for moving `pawn` by `steps`; meaningful for pawns CheckIfCanMove
// accepted (anything else scores 0). Higher is better; ties go to the earlier pawn.
int GetMoveScore(const BoardState& board, PawnId pawn, int steps, const MoveContext& context);

// True when no pawn of any seat in `playing` can move with any roll: the board can never
// change again. `contexts[seat]` gives each seat's flags.
bool noMovePossibleForAnyRoll(const BoardState& board, const bool* playing, const MoveContext* contexts);

// [SECTION] Definitions of the rules asked for every roll, inline so the per-roll
// decisions (TurnRules) compile them into their loops.

inline int effectiveSteps(const BoardState& board, PawnId pawn, int steps) {
  return board.inJoint(pawn) ? steps / 2 : steps;
}

inline bool CheckIfCanMove(const BoardState& board, PawnId pawn, int steps, const MoveContext& context) {
  const BoardLayout& layout = board.layout();
  const int seat = BoardState::seatOf(pawn);
  const int current = board.position(pawn);
  if (current < 0) return steps == 6;
  if (steps < 1) return false;
  if (board.inJoint(pawn) && steps % 2 != 0) return false;

  const int target = current + effectiveSteps(board, pawn, steps);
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

inline int GetMoveScore(const BoardState& board, PawnId pawn, int steps, const MoveContext& context) {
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
  // take without branching.
  return !leavesSafety && reachesSafety ? 400 : own > 0 ? 700 : others > 0 ? 500 : leavesSafety ? -100 : 0;
}

}  // namespace ludo::rules
