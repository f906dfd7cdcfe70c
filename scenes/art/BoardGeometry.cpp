// The board is built from one quarter (seat 0's 13 fields) turned by quarter
// turns, so the four seats are exact rotations of each other.
#include "scenes/art/BoardGeometry.h"

namespace ludo::scenes {

namespace {

using Cell = std::array<int, 2>;  // column, row

// Seat 0's quarter of the track, from its start field up the bottom arm,
// along the left arm's lower row and up to its top row.
constexpr std::array<Cell, 13> kQuarter{
    {{6, 13}, {6, 12}, {6, 11}, {6, 10}, {6, 9}, {5, 8}, {4, 8}, {3, 8}, {2, 8}, {1, 8}, {0, 8}, {0, 7}, {0, 6}}};

// A quarter turn clockwise about the board centre (screen y points down).
Cell turn(Cell c, int quarterTurns) {
  for (int i = 0; i < quarterTurns; ++i) c = {BoardGeometry::kGrid - 1 - c[1], c[0]};
  return c;
}

Point cellPoint(Cell c) { return BoardGeometry::cellCentre(static_cast<float>(c[0]), static_cast<float>(c[1])); }

}  // namespace

Point BoardGeometry::cellCentre(float column, float row) { return {(column + 0.5f) * kCell, (row + 0.5f) * kCell}; }

std::array<int, 2> BoardGeometry::trackCell(int i) {
  i = ((i % kTrackFields) + kTrackFields) % kTrackFields;
  return turn(kQuarter[i % kSeatSpacing], i / kSeatSpacing);
}

Point BoardGeometry::trackField(int i) { return cellPoint(trackCell(i)); }

Point BoardGeometry::homeColumnField(int seat, int k) { return cellPoint(turn({7, 13 - k}, seat & 3)); }

Point BoardGeometry::homeField(int seat) {
  // Inside the seat's triangle of the centre square, a little off the middle
  // so the four homes stay apart.
  const Point centre = cellCentre(7, 7);
  const float reach = kCell * 0.78f;
  switch (seat & 3) {
    case 0: return {centre.x, centre.y + reach};
    case 1: return {centre.x - reach, centre.y};
    case 2: return {centre.x, centre.y - reach};
    default: return {centre.x + reach, centre.y};
  }
}

std::vector<Point> BoardGeometry::path(int seat) {
  std::vector<Point> fields;
  fields.reserve(kPathLength);
  for (int k = 0; k < kTrackFields - 1; ++k) fields.push_back(trackField(seat * kSeatSpacing + k));
  for (int k = 0; k < kHomeColumn; ++k) fields.push_back(homeColumnField(seat, k));
  fields.push_back(homeField(seat));
  return fields;
}

std::array<int, 2> BoardGeometry::yardCell(int seat) {
  switch (seat & 3) {
    case 0: return {0, 9};
    case 1: return {0, 0};
    case 2: return {9, 0};
    default: return {9, 9};
  }
}

Point BoardGeometry::yardSpot(int seat, int slot) {
  const auto [column, row] = yardCell(seat);
  const float dx = (slot % 2 == 0) ? 2.0f : 4.0f;
  const float dy = (slot / 2 == 0) ? 2.0f : 4.0f;
  return {(column + dx) * kCell, (row + dy) * kCell};
}

}  // namespace ludo::scenes
