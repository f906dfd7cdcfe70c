/*
 * Keeps two views of the same pawns: a list per field and a record per pawn. The list calls do not
 * touch positions and setPosition does not touch lists, so a move takes leaveCurrentField,
 * setPosition and addToField, in that order. Joints are links between two pawn records and leave
 * the field lists alone.
 */
#include "match/rules/BoardState.h"

#include <algorithm>
#include <cassert>

namespace ludo::rules {

// Keeps the layout's address, so the layout must outlive the board.
BoardState::BoardState(const BoardLayout& layout, std::vector<int> boardSeats)
    : layout_(&layout), boardSeats_(std::move(boardSeats)), fields_(static_cast<std::size_t>(layout.fieldCount())) {
  assert(!boardSeats_.empty() && boardSeats_.size() <= kMaxSeats &&
         "a board holds one to four seats; pass one board seat per roster entry");
}

// The span looks into the field's own array, so adding or removing a pawn there while it is in use
// makes it stale.
std::span<const std::uint8_t> BoardState::pawnsOn(FieldId field) const {
  const Field& f = fields_[static_cast<std::size_t>(field)];
  return {f.pawns.data(), f.count};
}

bool BoardState::isOnField(FieldId field, PawnId pawn) const {
  for (std::uint8_t p : pawnsOn(field))
    if (p == pawn) return true;
  return false;
}

int BoardState::countOfSeatOn(FieldId field, int seat) const {
  int count = 0;
  for (std::uint8_t p : pawnsOn(field))
    if (seatOf(p) == seat) ++count;
  return count;
}

void BoardState::addToField(FieldId field, PawnId pawn) {
  Field& f = fields_[static_cast<std::size_t>(field)];
  assert(f.count < kMaxPawns && "a field cannot hold more pawns than the board has");
  f.pawns[f.count++] = static_cast<std::uint8_t>(pawn);
}

void BoardState::removeFromField(FieldId field, PawnId pawn) {
  Field& f = fields_[static_cast<std::size_t>(field)];
  auto* end = f.pawns.data() + f.count;
  auto* it = std::find(f.pawns.data(), end, static_cast<std::uint8_t>(pawn));
  if (it == end) return;
  // Closing the gap keeps arrival order: 3, 7, 12 without 7 becomes 3, 12.
  std::copy(it + 1, end, it);
  --f.count;
}

void BoardState::leaveCurrentField(PawnId pawn) {
  const int pos = position(pawn);
  // A yard pawn, at -1, has no field, and fieldOf asserts on entries outside the path.
  if (pos < 0 || pos >= layout_->pathLength()) return;
  removeFromField(fieldAt(seatOf(pawn), pos), pawn);
}

// Overwrites old links without clearing them, so a pawn already in a joint needs dissolveJoint
// first, or its former partner keeps pointing at it.
void BoardState::formJoint(PawnId mainPawn, PawnId other) {
  Pawn& m = pawns_[static_cast<std::size_t>(mainPawn)];
  Pawn& o = pawns_[static_cast<std::size_t>(other)];
  m.partner = static_cast<std::int8_t>(other);
  m.mainInJoint = true;
  o.partner = static_cast<std::int8_t>(mainPawn);
  o.mainInJoint = false;
}

void BoardState::dissolveJoint(PawnId pawn) {
  Pawn& p = pawns_[static_cast<std::size_t>(pawn)];
  if (p.partner == kNoPawn) return;
  Pawn& o = pawns_[static_cast<std::size_t>(p.partner)];
  o.partner = kNoPawn;
  o.mainInJoint = false;
  p.partner = kNoPawn;
  p.mainInJoint = false;
}

}  // namespace ludo::rules
