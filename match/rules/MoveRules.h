// MoveRules: which pawn may move by a roll, and the score a bot gives each candidate.
// Used by the kernel match runner and by LudoPawnController (CheckIfCanMove,
// GetMoveScore), so both decide alike. Depends on BoardState and RuleMode.
#pragma once

#include "match/rules/BoardState.h"
#include "match/rules/RuleMode.h"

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

}  // namespace ludo::rules
