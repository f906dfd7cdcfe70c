// TurnRules: the decisions of one roll — the rule on sixes, which pawns may move, and
// which of them moves (the only choice, a joint as one, or the bot's best score).
// Used by LudoGameController and the kernel match runner. Depends on MoveRules.
#pragma once

#include <array>

#include "rules/MoveRules.h"

namespace ludo::rules {

struct RollDecision {
  bool nextShotPossible = false;  // a six earns another roll, unless it is the third
  int sixStepsCount = 0;          // sixes in a row within this turn
  bool threeSixes = false;        // the third six: nothing moves, the turn ends
};
// Inline: the kernel match asks this for every roll.
inline RollDecision decideRoll(int value, int sixStepsCount) {
  RollDecision decision;
  if (value != 6) return decision;
  decision.sixStepsCount = sixStepsCount + 1;
  decision.nextShotPossible = true;
  if (decision.sixStepsCount >= 3) {
    decision.nextShotPossible = false;
    decision.threeSixes = true;
  }
  return decision;
}

struct MoveCandidates {
  std::array<PawnId, BoardState::kPawnsPerSeat> pawns{};
  int count = 0;
};
// The seat's pawns that may move by `steps`, in pawn-array order.
MoveCandidates findCandidates(const BoardState& board, int seat, int steps, const MoveContext& context);

enum class PickKind {
  NoMove,      // nothing can move: the turn ends shortly
  OnlyChoice,  // one candidate: it moves without a tap
  JointAsOne,  // the two candidates are one joint: it moves without a tap
  BestScore,   // a real choice: a bot takes (and autoplay taps) the best score
};
struct MovePick {
  PickKind kind = PickKind::NoMove;
  PawnId pawn = kNoPawn;  // the pawn that moves (the joint's non-main pawn for JointAsOne)
};
// Chooses among `candidates`; for BestScore the first pawn with the highest score wins.
MovePick pickMove(const BoardState& board, const MoveCandidates& candidates, int steps, const MoveContext& context);

}  // namespace ludo::rules
