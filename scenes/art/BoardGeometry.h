// BoardGeometry: where everything of the match screen stands, in logical pixels
// of the 720x1280 portrait screen (y down): the 15x15 cross board, its 52 track
// fields, home columns, homes and yards, and the four seats' corners.
// Used by the board painter and the "GameScene" builder; depends on Canvas's Point.
#pragma once

#include <array>
#include <vector>

#include "scenes/art/Canvas.h"

namespace ludo::scenes {

// Seats sit clockwise: 0 bottom-left (the local player), 1 top-left,
// 2 top-right, 3 bottom-right; pawns walk clockwise too.
enum class SeatCorner { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };

struct BoardGeometry {
  static constexpr float kScreenWidth = 720;
  static constexpr float kScreenHeight = 1280;
  static constexpr int kGrid = 15;                    // cells per side
  static constexpr float kCell = 46;                  // logical pixels per cell
  static constexpr float kBoardSize = kGrid * kCell;  // 690
  static constexpr float kBoardLeft = (kScreenWidth - kBoardSize) / 2;
  static constexpr float kBoardTop = (kScreenHeight - kBoardSize) / 2;
  static constexpr Point kBoardCentre{kScreenWidth / 2, kScreenHeight / 2};

  static constexpr int kTrackFields = 52;
  static constexpr int kSeatSpacing = 13;  // track fields between two starts
  static constexpr int kStarOffset = 8;    // star field after each start
  static constexpr int kHomeColumn = 5;    // fields before home
  static constexpr int kPathLength = 57;   // 51 track + 5 column + home

  // Centre of a grid cell (column, row), in board-local pixels from the top-left.
  static Point cellCentre(float column, float row);
  // Grid cell of common-track field i (0..51); field 0 is seat 0's start.
  static std::array<int, 2> trackCell(int i);
  // Board-local centre of track field i (wraps modulo 52).
  static Point trackField(int i);
  // Board-local centre of home-column field k (0..4) of a seat, and of its home.
  static Point homeColumnField(int seat, int k);
  static Point homeField(int seat);
  // The seat's full path: 51 track fields from its start, 5 column fields, home.
  static std::vector<Point> path(int seat);
  // Board-local position of a pawn slot (0..3) in the seat's yard.
  static Point yardSpot(int seat, int slot);
  // Top-left grid cell of the seat's 6x6 yard.
  static std::array<int, 2> yardCell(int seat);

  static bool isStartField(int track) { return track % kSeatSpacing == 0; }
  static bool isStarField(int track) { return track % kSeatSpacing == kStarOffset; }
  // The seat whose start field this track field is, or -1.
  static int startSeat(int track) { return isStartField(track) ? track / kSeatSpacing : -1; }

  // Converts a board-local point to screen coordinates.
  static Point toScreen(Point local) { return {local.x + kBoardLeft, local.y + kBoardTop}; }
};

}  // namespace ludo::scenes
