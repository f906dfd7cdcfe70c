#include "rules/BoardState.h"

#include <algorithm>

#include "base/Check.h"

namespace ludo::rules {

BoardState::BoardState(const BoardLayout& layout, std::vector<int> boardSeats)
    : layout_(&layout),
      seatCount_(static_cast<int>(boardSeats.size())),
      fields_(static_cast<std::size_t>(layout.fieldCount())) {
  // More seats would be written past the board's seat table, and there is no earlier board to keep: stop.
  LUDO_CHECK(!boardSeats.empty() && boardSeats.size() <= kMaxSeats,
             "a board holds one to four seats; pass one board seat per roster entry");
  std::copy(boardSeats.begin(), boardSeats.end(), boardSeats_.begin());
  for (int seat = 0; seat < seatCount_; ++seat)
    paths_[static_cast<std::size_t>(seat)] = layout.pathOf(boardSeatOf(seat));
}

void BoardState::Field::add(PawnId pawn) {
  // A further pawn would be written past the field's list; the board's books are already wrong: stop.
  LUDO_CHECK(count < kMaxPawns, "a field cannot hold more pawns than the board has; a pawn was added twice");
  pawns[count++] = static_cast<std::uint8_t>(pawn);
  ++ofSeat[static_cast<std::size_t>(seatOf(pawn))];
}

bool BoardState::Field::remove(PawnId pawn) {
  int at = 0;
  while (at < count && pawns[static_cast<std::size_t>(at)] != pawn) ++at;
  if (at == count) return false;
  // Later arrivals move up one place; the list is short, a plain loop beats a library call.
  for (--count; at < count; ++at) pawns[static_cast<std::size_t>(at)] = pawns[static_cast<std::size_t>(at) + 1];
  --ofSeat[static_cast<std::size_t>(seatOf(pawn))];
  return true;
}

void BoardState::addToField(FieldId field, PawnId pawn) {
  fields_[static_cast<std::size_t>(field)].add(pawn);
  refreshBlockade(field);
}

void BoardState::removeFromField(FieldId field, PawnId pawn) {
  if (fields_[static_cast<std::size_t>(field)].remove(pawn)) refreshBlockade(field);
}

void BoardState::leaveCurrentField(PawnId pawn) {
  const int pos = position(pawn);
  if (pos < 0 || pos >= layout_->pathLength()) return;
  removeFromField(fieldAt(seatOf(pawn), pos), pawn);
}

void BoardState::formJoint(PawnId mainPawn, PawnId other) {
  Pawn& m = pawns_[static_cast<std::size_t>(mainPawn)];
  Pawn& o = pawns_[static_cast<std::size_t>(other)];
  m.partner = static_cast<std::int8_t>(other);
  m.mainInJoint = true;
  o.partner = static_cast<std::int8_t>(mainPawn);
  o.mainInJoint = false;
  refreshFieldsLedBy(mainPawn);
  refreshFieldsLedBy(other);
}

void BoardState::dissolveJoint(PawnId pawn) {
  Pawn& p = pawns_[static_cast<std::size_t>(pawn)];
  if (p.partner == kNoPawn) return;
  const PawnId partner = p.partner;
  Pawn& o = pawns_[static_cast<std::size_t>(partner)];
  o.partner = kNoPawn;
  o.mainInJoint = false;
  p.partner = kNoPawn;
  p.mainInJoint = false;
  refreshFieldsLedBy(pawn);
  refreshFieldsLedBy(partner);
}

void BoardState::setBlockade(FieldId id, bool blockade) {
  fields_[static_cast<std::size_t>(id)].blockade = blockade;
  for (int seat = 0; seat < seatCount_; ++seat) {
    std::uint64_t& onPath = blockadesOnPath_[static_cast<std::size_t>(seat)];
    const std::uint64_t entries = layout_->pathEntriesOn(boardSeatOf(seat), id);
    onPath = blockade ? onPath | entries : onPath & ~entries;
  }
}

void BoardState::refreshFieldsLedBy(PawnId pawn) {
  // Joints change rarely (Master only); a pass over the board keeps this simple and
  // right even for a pawn listed where its position does not say.
  for (FieldId f = 0; f < static_cast<FieldId>(fields_.size()); ++f) {
    const Field& field = fields_[static_cast<std::size_t>(f)];
    if (field.count > 0 && field.pawns[0] == pawn) refreshBlockade(f);
  }
}

}  // namespace ludo::rules
