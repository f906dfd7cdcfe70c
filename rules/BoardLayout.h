// BoardLayout: where every seat's path runs on the board, and which fields are safe.
// Used by the rules kernel (field identity), the scene builder (drawing the board) and
// the match log header. Plain data; depends on nothing but the standard library.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace ludo::rules {

// A field of the board: common-track fields first (0 .. trackLength-1, rising in the
// direction pawns move), then each board seat's own home column, six fields each
// (five column fields and home), seat 0's first.
using FieldId = int;

class BoardLayout {
 public:
  static constexpr int kBoardSeats = 4;        // seats around the board; seat 0 is the bottom seat
  static constexpr int kHomeColumnLength = 6;  // five column fields plus home, at the end of every path
  static constexpr int kStarDistance = 8;      // the star field lies this far after a start field
  static constexpr int kMaxPathLength = 64;    // path entries fit the bits of one word

  // The standard board: 52 track fields, 57-entry paths, starts at 0, 13, 26, 39.
  static const BoardLayout& standard();

  // A board with `trackLength` common fields and seat starts spread evenly around it;
  // every path is trackLength - 1 track fields, then the seat's home column.
  // Protected: each start, the star field after it, and each home.
  static BoardLayout evenlySpaced(int trackLength);

  // A board read from a scene: `paths[s]` lists the fields of seat s's path (all of the
  // same length L, the last six its home column), field numbers 0..fieldCount-1 shared
  // where paths meet; `protectedFields[f]` marks safe fields. Such a board has no track
  // numbering (startOffset 0, trackIndexOf -1, no protected track list).
  static BoardLayout fromPaths(const std::vector<std::vector<FieldId>>& paths,
                               const std::vector<bool>& protectedFields);

  int trackLength() const { return trackLength_; }
  int pathLength() const { return pathLength_; }  // L: entries per seat path, home at L - 1
  int homeIndex() const { return pathLength_ - 1; }
  int firstHomeColumnIndex() const { return pathLength_ - kHomeColumnLength; }
  int lastTrackIndex() const { return pathLength_ - kHomeColumnLength - 1; }  // L - 7
  int fieldCount() const { return static_cast<int>(protected_.size()); }

  // Common-track index of a board seat's start field.
  int startOffset(int boardSeat) const { return startOffsets_[static_cast<std::size_t>(boardSeat)]; }

  // The field under path entry `pathIndex` (0 .. L-1) of `boardSeat`'s path.
  FieldId fieldOf(int boardSeat, int pathIndex) const { return pathOf(boardSeat)[pathIndex]; }
  // The fields of `boardSeat`'s path, L entries; valid as long as the layout lives.
  const FieldId* pathOf(int boardSeat) const { return paths_.data() + boardSeat * pathLength_; }

  // The entries of `boardSeat`'s path that lie on `field`, as bits (bit i: entry i).
  std::uint64_t pathEntriesOn(int boardSeat, FieldId field) const {
    return pathEntriesOn_[static_cast<std::size_t>(boardSeat * fieldCount() + field)];
  }

  // Common-track index of a path entry, or -1 when the entry is in the home column.
  int trackIndexOf(int boardSeat, int pathIndex) const;

  bool isProtected(FieldId field) const { return protected_[static_cast<std::size_t>(field)] != 0; }

  // Protected common-track indices in ascending order (homes are not on the track).
  const std::vector<int>& protectedTrackFields() const { return protectedTrack_; }

 private:
  BoardLayout() = default;
  void indexPaths();  // fills pathEntriesOn_ from paths_

  int trackLength_ = 0;
  int pathLength_ = 0;
  std::array<int, kBoardSeats> startOffsets_{};
  std::vector<int> protectedTrack_;
  std::vector<std::uint8_t> protected_;       // per FieldId
  std::vector<FieldId> paths_;                // kBoardSeats rows of pathLength_ entries
  std::vector<std::uint64_t> pathEntriesOn_;  // kBoardSeats rows of fieldCount() masks
};

}  // namespace ludo::rules
