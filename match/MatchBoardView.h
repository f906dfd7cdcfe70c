// MatchBoardView: the board of the running match as the rules kernel sees it, read from
// the pawn and field components of the roster (positions, field lists in arrival order,
// joints, safe fields). The components ask the kernel through it for every rule
// decision and apply what the kernel reports. Built fresh for each decision, so it is
// never stale. Depends on the rules kernel, the session state and the two components.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "rules/BoardState.h"
#include "rules/MoveRules.h"

namespace ludo {

class LudoPathObjectController;
class LudoPawnController;

class MatchBoardView {
 public:
  // The board of GameManager.playerObjects; empty when the roster has no pawns with paths.
  static MatchBoardView capture();

  bool valid() const { return board_.has_value(); }
  rules::BoardState& board() { return *board_; }
  const rules::BoardState& board() const { return *board_; }

  // The kernel's id of a pawn component, or kNoPawn when it is not in play.
  rules::PawnId idOf(const LudoPawnController* pawn) const;
  LudoPawnController* pawnOf(rules::PawnId id) const;

  // The rule context of roster seat `seat` (its capture flag, the session's rules).
  static rules::MoveContext contextFor(int seat);

  // Roster index of the current player, or -1.
  static int currentSeat();

  MatchBoardView(MatchBoardView&&) = default;
  MatchBoardView& operator=(MatchBoardView&&) = default;

 private:
  MatchBoardView() = default;

  std::unique_ptr<rules::BoardLayout> layout_;  // the board state points into it
  std::optional<rules::BoardState> board_;
  std::vector<LudoPawnController*> pawns_;  // by PawnId
};

}  // namespace ludo
