// Test helper: sets up a board position pawn by pawn, in arrival order, so scenario
// tests can state a position the way a player would describe it.
#pragma once

#include <vector>

#include "rules/BoardState.h"

namespace ludo::rules::test {

class BoardFixture {
 public:
  explicit BoardFixture(std::vector<int> boardSeats = {0, 2}, const BoardLayout& layout = BoardLayout::standard())
      : board(layout, std::move(boardSeats)) {}

  const BoardLayout& layout() const { return board.layout(); }
  int L() const { return layout().pathLength(); }

  // Puts pawn `slot` of `seat` at `pathIndex` of its own path (arriving after the pawns
  // already there).
  PawnId put(int seat, int slot, int pathIndex) {
    const PawnId pawn = BoardState::pawnOf(seat, slot);
    board.setPosition(pawn, pathIndex);
    board.addToField(board.fieldAt(seat, pathIndex), pawn);
    return pawn;
  }

  // Puts a joint of `seat`'s pawns at `pathIndex`: `other` arrived first, `mainSlot` joined it.
  PawnId joint(int seat, int mainSlot, int otherSlot, int pathIndex) {
    const PawnId other = put(seat, otherSlot, pathIndex);
    const PawnId mainPawn = put(seat, mainSlot, pathIndex);
    board.formJoint(mainPawn, other);
    return mainPawn;
  }

  // The path index of `seat` that lies on common-track field `track`.
  int pathIndexOnTrack(int seat, int track) const {
    const int offset = layout().startOffset(board.boardSeatOf(seat));
    return ((track - offset) % layout().trackLength() + layout().trackLength()) % layout().trackLength();
  }

  std::vector<int> pawnsAt(int seat, int pathIndex) const {
    std::vector<int> out;
    for (auto p : board.pawnsOn(board.fieldAt(seat, pathIndex))) out.push_back(p);
    return out;
  }

  BoardState board;
};

}  // namespace ludo::rules::test
