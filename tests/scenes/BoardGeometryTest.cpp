// The board's geometry: every seat's path walks the same common track, in
// single steps, into a home column of its own.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "scenes/art/BoardGeometry.h"

namespace ludo::scenes {
namespace {

using G = BoardGeometry;

float cellsApart(Point a, Point b) { return std::max(std::fabs(a.x - b.x), std::fabs(a.y - b.y)) / G::kCell; }

TEST(BoardGeometry, TrackFieldsAreDistinctCellsEachOneStepFromTheNext) {
  std::set<std::array<int, 2>> cells;
  for (int i = 0; i < G::kTrackFields; ++i) {
    cells.insert(G::trackCell(i));
    // The corner between two arms is a diagonal step, as on every cross board.
    EXPECT_FLOAT_EQ(cellsApart(G::trackField(i), G::trackField(i + 1)), 1.0f) << "field " << i;
  }
  EXPECT_EQ(cells.size(), static_cast<size_t>(G::kTrackFields));
}

TEST(BoardGeometry, EverySeatPathSharesTheTrackAndEndsInItsOwnColumnAndHome) {
  std::set<std::pair<float, float>> columnFields;
  for (int seat = 0; seat < 4; ++seat) {
    const auto path = G::path(seat);
    ASSERT_EQ(path.size(), static_cast<size_t>(G::kPathLength));
    for (int k = 0; k < 51; ++k) {
      const Point expected = G::trackField(seat * 13 + k);
      EXPECT_EQ(path[k].x, expected.x);
      EXPECT_EQ(path[k].y, expected.y);
    }
    // The path turns from its last track field straight into the column.
    EXPECT_FLOAT_EQ(cellsApart(path[50], path[51]), 1.0f);
    for (int k = 51; k < 56; ++k) {
      EXPECT_FLOAT_EQ(cellsApart(path[k], path[k + 1]) > 0 ? 1.0f : 0.0f, 1.0f);
      columnFields.insert({path[k].x, path[k].y});
    }
    // Home lies inside the centre square.
    const Point home = path[56];
    EXPECT_GT(home.x, 6 * G::kCell);
    EXPECT_LT(home.x, 9 * G::kCell);
    EXPECT_GT(home.y, 6 * G::kCell);
    EXPECT_LT(home.y, 9 * G::kCell);
  }
  EXPECT_EQ(columnFields.size(), 20u) << "home columns must not overlap";
  // No column field is also a track field.
  for (int i = 0; i < G::kTrackFields; ++i) {
    const Point p = G::trackField(i);
    EXPECT_EQ(columnFields.count({p.x, p.y}), 0u);
  }
}

TEST(BoardGeometry, YardSpotsLieInTheSeatsCornerAndSeatsTurnClockwise) {
  // Seat 0 is bottom-left, then top-left, top-right, bottom-right.
  const std::array<std::array<bool, 2>, 4> corner{{{false, true}, {false, false}, {true, false}, {true, true}}};
  for (int seat = 0; seat < 4; ++seat) {
    for (int slot = 0; slot < 4; ++slot) {
      const Point p = G::yardSpot(seat, slot);
      EXPECT_EQ(p.x > G::kBoardSize / 2, corner[seat][0]) << seat << "/" << slot;
      EXPECT_EQ(p.y > G::kBoardSize / 2, corner[seat][1]) << seat << "/" << slot;
    }
    // The start field touches the seat's own yard.
    const auto [column, row] = G::yardCell(seat);
    const Point start = G::trackField(seat * 13);
    const Point yardCentre{(column + 3) * G::kCell, (row + 3) * G::kCell};
    EXPECT_LT(std::hypot(start.x - yardCentre.x, start.y - yardCentre.y), 4.5f * G::kCell);
  }
}

}  // namespace
}  // namespace ludo::scenes
