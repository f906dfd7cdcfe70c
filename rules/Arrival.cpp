#include "rules/Arrival.h"

namespace ludo::rules {

void beginMove(BoardState& board, PawnId pawn, int steps) {
  if (board.position(pawn) < 0) {
    board.setPosition(pawn, 0);
    return;
  }
  board.leaveCurrentField(pawn);
  board.setPosition(pawn, board.position(pawn) + steps);
}

void sendToYard(BoardState& board, PawnId pawn, BoardEvent::Kind kind, BoardEvents& events) {
  const PawnId partner = board.partner(pawn);
  if (partner != kNoPawn) {
    const bool pawnIsMain = board.isMainInJoint(pawn);
    events.add({BoardEvent::Kind::JointDissolved, pawnIsMain ? pawn : partner, pawnIsMain ? partner : pawn});
    board.dissolveJoint(pawn);
  }
  for (PawnId p : {pawn, partner}) {
    if (p == kNoPawn) continue;
    // A released partner leaves its field too, so no field lists a pawn that is gone.
    board.leaveCurrentField(p);
    board.setPosition(p, BoardState::kYard);
    events.add({kind, p});
  }
}

ArrivalResult arrive(BoardState& board, PawnId pawn, JointRule joints, BoardEvents& events) {
  const bool jointsAllowed = joints == JointRule::Allowed;
  ArrivalResult result;
  const int position = board.position(pawn);
  if (position < 0) return result;
  const int seat = BoardState::seatOf(pawn);
  const BoardLayout& layout = board.layout();
  const FieldId field = board.fieldAt(seat, position);
  board.addToField(field, pawn);

  if (board.inJoint(pawn) && !board.isMainInJoint(pawn)) {
    result.stoppedAsPartner = true;
    return result;
  }
  result.reachedHome = position == layout.homeIndex();

  if (layout.isProtected(field)) {
    if (board.inJoint(pawn)) {
      events.add({BoardEvent::Kind::JointDissolved, pawn, board.partner(pawn)});
      board.dissolveJoint(pawn);
      result.dissolvedJoint = true;
    }
    return result;
  }

  // Visit the pawns that were here before, latest arrival first. Captures take pawns
  // off the field while we walk, so work on a copy and skip those already gone.
  auto here = board.pawnsOn(field);
  std::array<std::uint8_t, BoardState::kMaxPawns> earlier{};
  const int earlierCount = static_cast<int>(here.size()) - 1;
  std::copy(here.begin(), here.end() - 1, earlier.begin());
  for (int i = earlierCount - 1; i >= 0; --i) {
    const PawnId other = earlier[static_cast<std::size_t>(i)];
    if (!board.isOnField(field, other)) continue;
    if (BoardState::seatOf(other) == seat) {
      // A pawn already in a joint is never taken into a second one.
      if (jointsAllowed && !board.inJoint(pawn) && !board.inJoint(other)) {
        board.formJoint(pawn, other);
        events.add({BoardEvent::Kind::JointFormed, pawn, other});
      }
      continue;
    }
    if (board.countOfSeatOn(field, BoardState::seatOf(other)) == 1 || jointsAllowed) {
      const int before = events.count;
      sendToYard(board, other, BoardEvent::Kind::Captured, events);
      for (int e = before; e < events.count; ++e)
        if (events.items[static_cast<std::size_t>(e)].kind == BoardEvent::Kind::Captured) ++result.captures;
    }
  }
  return result;
}

}  // namespace ludo::rules
