#include "rules/BoardLayout.h"

#include <algorithm>

#include "base/Check.h"

namespace ludo::rules {

const BoardLayout& BoardLayout::standard() {
  static const BoardLayout layout = evenlySpaced(52);
  return layout;
}

BoardLayout BoardLayout::evenlySpaced(int trackLength) {
  // A layout is built once, before any board: a wrong one has nothing to fall back on, so these stop.
  LUDO_CHECK(trackLength >= 8 && trackLength % kBoardSeats == 0,
             "a board needs a track that splits evenly between the four seats");
  BoardLayout layout;
  layout.trackLength_ = trackLength;
  // A pawn walks the whole track but the field before its own start, then turns home.
  layout.pathLength_ = trackLength - 1 + kHomeColumnLength;
  const int spacing = trackLength / kBoardSeats;
  for (int seat = 0; seat < kBoardSeats; ++seat) {
    layout.startOffsets_[static_cast<std::size_t>(seat)] = seat * spacing;
    layout.protectedTrack_.push_back(seat * spacing);
    // On tiny test boards the star would fall on the next start; the start is safe anyway.
    layout.protectedTrack_.push_back((seat * spacing + kStarDistance) % trackLength);
  }
  std::sort(layout.protectedTrack_.begin(), layout.protectedTrack_.end());
  layout.protectedTrack_.erase(std::unique(layout.protectedTrack_.begin(), layout.protectedTrack_.end()),
                               layout.protectedTrack_.end());

  layout.protected_.assign(static_cast<std::size_t>(trackLength + kBoardSeats * kHomeColumnLength), 0);
  for (int seat = 0; seat < kBoardSeats; ++seat)
    for (int i = 0; i < layout.pathLength_; ++i) {
      const int field = i <= layout.lastTrackIndex()
                            ? (layout.startOffsets_[static_cast<std::size_t>(seat)] + i) % trackLength
                            : trackLength + seat * kHomeColumnLength + (i - layout.firstHomeColumnIndex());
      layout.paths_.push_back(field);
    }
  for (int track : layout.protectedTrack_) layout.protected_[static_cast<std::size_t>(track)] = 1;
  // Home is safe: two pawns at home must never form a joint that blocks the next one.
  for (int seat = 0; seat < kBoardSeats; ++seat)
    layout.protected_[static_cast<std::size_t>(layout.fieldOf(seat, layout.homeIndex()))] = 1;
  layout.indexPaths();
  return layout;
}

BoardLayout BoardLayout::fromPaths(const std::vector<std::vector<FieldId>>& paths,
                                   const std::vector<bool>& protectedFields) {
  LUDO_CHECK(!paths.empty() && paths.size() <= kBoardSeats && paths[0].size() > kHomeColumnLength,
             "a board needs one to four paths longer than a home column");
  BoardLayout layout;
  layout.pathLength_ = static_cast<int>(paths[0].size());
  for (std::size_t seat = 0; seat < kBoardSeats; ++seat) {
    // Seats without a path of their own reuse the first one; nobody stands on them.
    const auto& path = seat < paths.size() ? paths[seat] : paths[0];
    LUDO_CHECK(static_cast<int>(path.size()) == layout.pathLength_, "every path must have the same length");
    layout.paths_.insert(layout.paths_.end(), path.begin(), path.end());
  }
  for (bool p : protectedFields) layout.protected_.push_back(p ? 1 : 0);
  layout.indexPaths();
  return layout;
}

void BoardLayout::indexPaths() {
  // Longer paths would shift past the 64 bits of a field's path mask.
  LUDO_CHECK(pathLength_ <= kMaxPathLength, "a path may have at most kMaxPathLength entries");
  pathEntriesOn_.assign(static_cast<std::size_t>(kBoardSeats * fieldCount()), 0);
  for (int seat = 0; seat < kBoardSeats; ++seat)
    for (int i = 0; i < pathLength_; ++i)
      pathEntriesOn_[static_cast<std::size_t>(seat * fieldCount() + fieldOf(seat, i))] |= std::uint64_t{1} << i;
}

int BoardLayout::trackIndexOf(int boardSeat, int pathIndex) const {
  if (trackLength_ == 0 || pathIndex < 0 || pathIndex > lastTrackIndex()) return -1;
  return (startOffset(boardSeat) + pathIndex) % trackLength_;
}

}  // namespace ludo::rules
