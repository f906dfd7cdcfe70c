// Arrival: what a move does to the board — a pawn leaving its field, arriving on a new
// one (joints formed or dissolved, captures), and pawns sent back to their yard.
// Used by the kernel match runner and by LudoPawnController, which turns the reported
// events into animation and sound. Depends on BoardState.
#pragma once

#include <array>

#include "rules/BoardState.h"
#include "rules/RuleMode.h"

namespace ludo::rules {

// One thing an arrival or a trip to the yard did, in the order it happened.
struct BoardEvent {
  enum class Kind {
    JointFormed,     // a: the new main pawn (the arriving one), b: its partner
    JointDissolved,  // a: the main pawn, b: the other pawn
    Captured,        // a: a pawn sent to its yard by a capture (a joint's both pawns are)
    SentToYard,      // a: a pawn sent to its yard for another reason (its player left)
  };
  Kind kind;
  PawnId a = kNoPawn;
  PawnId b = kNoPawn;
};

// Fixed-size list of events: an arrival can touch at most every pawn on the board.
struct BoardEvents {
  std::array<BoardEvent, 2 * BoardState::kMaxPawns> items{};
  int count = 0;

  void add(BoardEvent event) { items[static_cast<std::size_t>(count++)] = event; }
  const BoardEvent* begin() const { return items.data(); }
  const BoardEvent* end() const { return items.data() + count; }
  void clear() { count = 0; }
};

// How an arrival ends, for the turn logic.
struct ArrivalResult {
  bool stoppedAsPartner = false;  // the pawn is the non-main pawn of a joint: nothing else applies
  bool dissolvedJoint = false;    // a joint reached a protected field; the partner's arrival ends the move
  bool reachedHome = false;
  int captures = 0;  // pawns captured (a captured joint counts both)
};

// The pawn starts a move: out of the yard onto its start field, or off its field by
// `steps` path entries (already halved for a joint). The position is the destination
// from now on; the pawn joins that field only on arrival.
void beginMove(BoardState& board, PawnId pawn, int steps);

// The pawn arrives on the field of its position. With JointRule::Allowed (Master) a pawn
// meeting its own forms a joint and any opponent outside a protected field is captured;
// otherwise only a lone opponent pawn is captured and a pair of one player is safe.
ArrivalResult arrive(BoardState& board, PawnId pawn, JointRule joints, BoardEvents& events);

// Sends the pawn to its yard. It always leaves the field it stood on; a joint partner is
// released and sent home the same way. `kind` is Captured or SentToYard.
void sendToYard(BoardState& board, PawnId pawn, BoardEvent::Kind kind, BoardEvents& events);

}  // namespace ludo::rules
