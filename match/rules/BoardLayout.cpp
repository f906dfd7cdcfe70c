#include "match/rules/BoardLayout.h"

#include <algorithm>
#include <cassert>

namespace ludo::rules {

const BoardLayout& BoardLayout::standard() {
    static const BoardLayout layout = evenlySpaced(52);
    return layout;
}

BoardLayout BoardLayout::evenlySpaced(int trackLength) {
    assert(trackLength >= 8 && trackLength % kBoardSeats == 0 &&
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

    layout.protected_.assign(static_cast<std::size_t>(layout.fieldCount()), 0);
    for (int track : layout.protectedTrack_) layout.protected_[static_cast<std::size_t>(track)] = 1;
    // Home is safe: two pawns at home must never form a joint that blocks the next one.
    for (int seat = 0; seat < kBoardSeats; ++seat)
        layout.protected_[static_cast<std::size_t>(layout.fieldOf(seat, layout.homeIndex()))] = 1;
    return layout;
}

FieldId BoardLayout::fieldOf(int boardSeat, int pathIndex) const {
    assert(boardSeat >= 0 && boardSeat < kBoardSeats && pathIndex >= 0 && pathIndex < pathLength_ &&
           "fieldOf needs a board seat 0..3 and a path entry 0..L-1 (a pawn in its yard has no field)");
    if (pathIndex <= lastTrackIndex()) return (startOffset(boardSeat) + pathIndex) % trackLength_;
    return trackLength_ + boardSeat * kHomeColumnLength + (pathIndex - firstHomeColumnIndex());
}

int BoardLayout::trackIndexOf(int boardSeat, int pathIndex) const {
    if (pathIndex < 0 || pathIndex > lastTrackIndex()) return -1;
    return (startOffset(boardSeat) + pathIndex) % trackLength_;
}

}  // namespace ludo::rules
