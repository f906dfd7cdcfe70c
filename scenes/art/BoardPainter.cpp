// The board reads from afar: coloured yards in the corners, white track cells
// with thin lines, coloured home columns leading to the centre triangles, and
// a star on every safe field (coloured for start fields, grey for star fields).
#include "scenes/art/BoardPainter.h"

#include <cmath>

#include "scenes/art/BoardGeometry.h"
#include "scenes/art/Palette.h"

namespace ludo::scenes {

namespace {

using G = BoardGeometry;

// [Pieces]

void paintCell(Canvas& c, float s, int column, int row, Rgba fill) {
  const float x = column * G::kCell * s, y = row * G::kCell * s, w = G::kCell * s;
  c.fillRect(x, y, w, w, palette::kGridLine);
  c.fillRoundedRect(x + 1.2f * s, y + 1.2f * s, w - 2.4f * s, w - 2.4f * s, 3 * s, fill);
}

// Takes `centre` in board-local logical pixels and scales it here. The shadow goes down first,
// slightly right and below, so the star covers all but its rim.
void paintStar(Canvas& c, float s, Point centre, Rgba colour) {
  const float r = G::kCell * 0.36f * s;
  c.fillPolygon(starPoints(centre.x * s + 0.8f * s, centre.y * s + 1.2f * s, r, r * 0.45f, 5),
                withAlpha(palette::kInk, 0.25f));
  c.fillPolygon(starPoints(centre.x * s, centre.y * s, r, r * 0.45f, 5), colour);
}

void paintYard(Canvas& c, float s, int seat, Rgba colour) {
  const auto [column, row] = G::yardCell(seat);
  const float x = column * G::kCell * s, y = row * G::kCell * s, w = 6 * G::kCell * s;
  c.fillRect(x, y, w, w, palette::kGridLine);
  c.fillRoundedRectGradient(x + 1.5f * s, y + 1.5f * s, w - 3 * s, w - 3 * s, 10 * s, shade(colour, 0.12f),
                            shade(colour, -0.12f));
  // The yard is 276 logical pixels wide and the inset 39.1, so the inner panel spans 39.1 to
  // 236.9. The pawn spots sit at 92 and 184 with a radius of about 24, which keeps them inside it.
  const float inset = G::kCell * 0.85f * s;
  c.fillRoundedRect(x + inset + 2 * s, y + inset + 3 * s, w - 2 * inset, w - 2 * inset, 18 * s,
                    withAlpha(palette::kInk, 0.25f));
  c.fillRoundedRect(x + inset, y + inset, w - 2 * inset, w - 2 * inset, 18 * s, palette::kField);
  for (int slot = 0; slot < 4; ++slot) {
    const Point p = G::yardSpot(seat, slot);
    c.fillCircle(p.x * s, p.y * s, G::kCell * 0.52f * s, shade(colour, -0.25f));
    c.fillShadedCircle(p.x * s, p.y * s, G::kCell * 0.46f * s, shade(colour, 0.35f), colour, 0.3f, 0.3f);
    c.fillCircle(p.x * s, p.y * s, G::kCell * 0.30f * s, withAlpha(palette::kWhite, 0.35f));
  }
}

// An arrow on the last track field before a home column, pointing into it.
void paintEntryArrow(Canvas& c, float s, int seat, Rgba colour) {
  // A path has 51 track fields, counted 0 to 50, so start + 50 is the last one; trackField wraps,
  // giving field 50 for seat 0 and 63 - 52 = 11 for seat 1.
  const Point from = G::trackField(seat * G::kSeatSpacing + 50);
  const Point to = G::homeColumnField(seat, 0);
  // The two fields are neighbours, so dividing by the cell size gives a unit step: for seat 0 from
  // cell (7, 14) to (7, 13), that is (0, -1), up the screen. The base corners lie along its
  // perpendicular (-dy, dx).
  const float dx = (to.x - from.x) / G::kCell, dy = (to.y - from.y) / G::kCell;
  const float r = G::kCell * 0.3f;
  const Point tip{from.x + dx * r, from.y + dy * r};
  const Point back{from.x - dx * r * 0.6f, from.y - dy * r * 0.6f};
  const Point left{back.x - dy * r, back.y + dx * r};
  const Point right{back.x + dy * r, back.y - dx * r};
  c.fillPolygon({{tip.x * s, tip.y * s}, {left.x * s, left.y * s}, {right.x * s, right.y * s}}, colour);
}

void paintCentre(Canvas& c, float s, const std::array<Rgba, 4>& colours) {
  // These corners are already in canvas pixels, unlike the points BoardGeometry returns, so they
  // must not be multiplied by `s` again.
  const float x0 = 6 * G::kCell * s, y0 = 6 * G::kCell * s, x1 = 9 * G::kCell * s, y1 = 9 * G::kCell * s;
  const Point mid{(x0 + x1) / 2, (y0 + y1) / 2};
  // Seat 0's home column comes from below, seat 1's from the left, and so on.
  const std::array<std::array<Point, 2>, 4> edges{
      {{{{x1, y1}, {x0, y1}}}, {{{x0, y1}, {x0, y0}}}, {{{x0, y0}, {x1, y0}}}, {{{x1, y0}, {x1, y1}}}}};
  c.fillRect(x0, y0, x1 - x0, y1 - y0, palette::kGridLine);
  for (int seat = 0; seat < 4; ++seat) {
    const auto& e = edges[seat];
    c.fillPolygon({e[0], e[1], mid}, colours[seat]);
    // A lighter inner triangle gives the centre some depth.
    const Point a{mid.x + (e[0].x - mid.x) * 0.55f, mid.y + (e[0].y - mid.y) * 0.55f};
    const Point b{mid.x + (e[1].x - mid.x) * 0.55f, mid.y + (e[1].y - mid.y) * 0.55f};
    c.fillPolygon({a, b, mid}, shade(colours[seat], 0.25f));
  }
  // A separate pass, because a triangle painted later would cover half of a line drawn beside it.
  // The first point of each edge is a different corner of the square, so the four lines form a
  // full cross.
  for (int seat = 0; seat < 4; ++seat) c.strokeLine(edges[seat][0], mid, 1.5f * s, withAlpha(palette::kInk, 0.5f));
  c.fillCircle(mid.x, mid.y, G::kCell * 0.22f * s, palette::kField);
}

}  // namespace

Canvas BoardPainter::paint(const std::array<Rgba, 4>& seatColours, float scale) {
  const float s = scale;
  const int size = static_cast<int>(std::lround(G::kBoardSize * s));
  Canvas c(size, size);
  c.fillRoundedRect(0, 0, static_cast<float>(size), static_cast<float>(size), 14 * s, palette::kBoardEdge);
  c.fillRoundedRect(3 * s, 3 * s, size - 6 * s, size - 6 * s, 11 * s, palette::kGridLine);

  for (int track = 0; track < G::kTrackFields; ++track) {
    const auto [column, row] = G::trackCell(track);
    const int seat = G::startSeat(track);
    paintCell(c, s, column, row, seat >= 0 ? seatColours[seat] : palette::kField);
  }
  for (int seat = 0; seat < 4; ++seat) {
    for (int k = 0; k < G::kHomeColumn; ++k) {
      const Point p = G::homeColumnField(seat, k);
      // The field centre divided by the cell size is column + 0.5, and the cast drops the half:
      // 345 / 46 = 7.5 gives column 7.
      paintCell(c, s, static_cast<int>(p.x / G::kCell), static_cast<int>(p.y / G::kCell), seatColours[seat]);
    }
    paintYard(c, s, seat, seatColours[seat]);
  }
  // paintCell fills a whole square, so a star can come only after its cell.
  for (int track = 0; track < G::kTrackFields; ++track) {
    if (G::isStartField(track)) paintStar(c, s, G::trackField(track), palette::kField);
    if (G::isStarField(track)) paintStar(c, s, G::trackField(track), Rgba{150, 150, 160, 255});
  }
  for (int seat = 0; seat < 4; ++seat) paintEntryArrow(c, s, seat, seatColours[seat]);
  paintCentre(c, s, seatColours);
  return c;
}

}  // namespace ludo::scenes
