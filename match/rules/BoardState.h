// BoardState: the compact state of a board in play — per field the pawns standing there
// in arrival order, per pawn its path position, joint partner and main flag.
// Used by the rules functions, the kernel match runner and the pawn components, which
// mirror it. Depends on BoardLayout only.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "match/rules/BoardLayout.h"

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
  int seatCount() const { return static_cast<int>(boardSeats_.size()); }
  int boardSeatOf(int seat) const { return boardSeats_[static_cast<std::size_t>(seat)]; }
  int pawnCount() const { return seatCount() * kPawnsPerSeat; }

  int position(PawnId pawn) const { return pawns_[static_cast<std::size_t>(pawn)].position; }
  bool inJoint(PawnId pawn) const { return partner(pawn) != kNoPawn; }
  PawnId partner(PawnId pawn) const { return pawns_[static_cast<std::size_t>(pawn)].partner; }
  bool isMainInJoint(PawnId pawn) const { return pawns_[static_cast<std::size_t>(pawn)].mainInJoint; }

  // The field under path entry `pathIndex` of `seat`'s path.
  FieldId fieldAt(int seat, int pathIndex) const { return layout_->fieldOf(boardSeatOf(seat), pathIndex); }
  // The pawns standing on `field`, in arrival order.
  std::span<const std::uint8_t> pawnsOn(FieldId field) const;
  bool isOnField(FieldId field, PawnId pawn) const;
  // Pawns of `seat` standing on `field`.
  int countOfSeatOn(FieldId field, int seat) const;

  // --- changes; they keep field lists and pawn records consistent, nothing more ---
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
  struct Field {
    std::uint8_t count = 0;
    std::array<std::uint8_t, kMaxPawns> pawns{};
  };

  const BoardLayout* layout_;
  std::vector<int> boardSeats_;
  std::array<Pawn, kMaxPawns> pawns_{};
  std::vector<Field> fields_;
};

}  // namespace ludo::rules
