// BoardState: the compact state of a board in play — per field the pawns standing there
// in arrival order, per pawn its path position, joint partner and main flag — and, kept
// with each field for the rules' inner loops, its pawns per seat and whether it is a
// blockade. Used by the rules functions, the kernel match runner and the pawn
// components, which mirror it. Depends on BoardLayout only.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "rules/BoardLayout.h"

namespace ludo::rules {

// A pawn: roster index (seat) * 4 + its slot 0..3 in the seat's pawn array.
using PawnId = int;
inline constexpr PawnId kNoPawn = -1;

class BoardState {
 public:
  static constexpr int kPawnsPerSeat = 4;
  static constexpr int kMaxSeats = 4;
  static constexpr int kMaxPawns = kPawnsPerSeat * kMaxSeats;
  static constexpr int kYard = -1;  // path position of a pawn in its yard

  // `boardSeats[i]` is the board seat (0..3, which path) of roster entry i; every pawn
  // starts in its yard.
  BoardState(const BoardLayout& layout, std::vector<int> boardSeats);

  static int seatOf(PawnId pawn) { return pawn / kPawnsPerSeat; }
  static int slotOf(PawnId pawn) { return pawn % kPawnsPerSeat; }
  static PawnId pawnOf(int seat, int slot) { return seat * kPawnsPerSeat + slot; }

  const BoardLayout& layout() const { return *layout_; }
  int seatCount() const { return seatCount_; }
  int boardSeatOf(int seat) const { return boardSeats_[static_cast<std::size_t>(seat)]; }
  int pawnCount() const { return seatCount() * kPawnsPerSeat; }

  int position(PawnId pawn) const { return pawns_[static_cast<std::size_t>(pawn)].position; }
  bool inJoint(PawnId pawn) const { return partner(pawn) != kNoPawn; }
  PawnId partner(PawnId pawn) const { return pawns_[static_cast<std::size_t>(pawn)].partner; }
  bool isMainInJoint(PawnId pawn) const { return pawns_[static_cast<std::size_t>(pawn)].mainInJoint; }

  // The field under path entry `pathIndex` of `seat`'s path.
  FieldId fieldAt(int seat, int pathIndex) const { return paths_[static_cast<std::size_t>(seat)][pathIndex]; }
  // The pawns standing on `field`, in arrival order.
  std::span<const std::uint8_t> pawnsOn(FieldId field) const {
    const Field& f = fieldRecord(field);
    return {f.pawns.data(), f.count};
  }
  bool isOnField(FieldId field, PawnId pawn) const {
    for (std::uint8_t p : pawnsOn(field))
      if (p == pawn) return true;
    return false;
  }
  // Pawns of `seat` standing on `field`.
  int countOfSeatOn(FieldId field, int seat) const { return fieldRecord(field).ofSeat[static_cast<std::size_t>(seat)]; }
  // Two or more pawns led by a joint (its pawn arrived there first): nobody passes or
  // lands there, but for the exceptions the move rules make.
  bool isBlockade(FieldId field) const { return fieldRecord(field).blockade; }
  // Whether a blockade stands on any of `seat`'s path entries after `from`, up to and
  // including `to` (both path indices, 0 <= from, to < pathLength).
  bool blockadeBetween(int seat, int from, int to) const {
    if (to <= from) return false;
    const std::uint64_t entries = ((std::uint64_t{1} << (to - from)) - 1) << (from + 1);
    return (blockadesOnPath_[static_cast<std::size_t>(seat)] & entries) != 0;
  }

  // --- changes; they keep field lists, pawn records and the per-field summaries
  // consistent, nothing more ---
  void setPosition(PawnId pawn, int pathIndex) {
    pawns_[static_cast<std::size_t>(pawn)].position = static_cast<std::int8_t>(pathIndex);
  }
  void addToField(FieldId field, PawnId pawn);       // appends; the pawn's arrival
  void removeFromField(FieldId field, PawnId pawn);  // no effect when absent
  // Takes the pawn off the field of its current position, if it stands there.
  void leaveCurrentField(PawnId pawn);
  void formJoint(PawnId mainPawn, PawnId other);
  // Clears both links of the pawn's joint; no effect on a free pawn.
  void dissolveJoint(PawnId pawn);

 private:
  struct Pawn {
    std::int8_t position = kYard;
    std::int8_t partner = kNoPawn;
    bool mainInJoint = false;
  };
  // A field's pawns in arrival order, with their number per seat; only add and remove
  // change the list, and both keep the counts with it.
  struct Field {
    std::uint8_t count = 0;
    std::array<std::uint8_t, kMaxPawns> pawns{};
    std::array<std::uint8_t, kMaxSeats> ofSeat{};
    bool blockade = false;  // written by setBlockade only

    void add(PawnId pawn);
    bool remove(PawnId pawn);  // false when the pawn is not listed
  };

  const Field& fieldRecord(FieldId field) const { return fields_[static_cast<std::size_t>(field)]; }
  // Recomputes whether the field is a blockade; every change of its list or of the joint
  // of its first pawn calls it. Inline: it runs twice a move and seldom finds a change.
  void refreshBlockade(FieldId field) {
    const Field& f = fieldRecord(field);
    const bool blockade = f.count >= 2 && inJoint(f.pawns[0]);
    if (blockade != f.blockade) setBlockade(field, blockade);
  }
  // Sets the field's flag and its bits in blockadesOnPath_.
  void setBlockade(FieldId field, bool blockade);
  // Refreshes the fields `pawn` leads, after its joint changed.
  void refreshFieldsLedBy(PawnId pawn);

  const BoardLayout* layout_;
  int seatCount_ = 0;
  std::array<int, kMaxSeats> boardSeats_{};
  std::array<const FieldId*, kMaxSeats> paths_{};  // each seat's path in the layout
  std::array<Pawn, kMaxPawns> pawns_{};
  std::vector<Field> fields_;
  // Per seat, bit i: entry i of the seat's path lies on a blockade. Written by setBlockade only.
  std::array<std::uint64_t, kMaxSeats> blockadesOnPath_{};
};

}  // namespace ludo::rules
