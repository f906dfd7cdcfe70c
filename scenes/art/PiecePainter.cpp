// Pieces are drawn large (scale 2 by default) and shaded from the top-left, the
// same light as the board, so the board and its pieces look like one set.
#include "scenes/art/PiecePainter.h"

#include <array>
#include <cmath>
#include <numbers>

#include "scenes/art/Palette.h"

namespace ludo::scenes {

namespace {

// Rounds a logical length to whole pixels, halves going away from zero: 40 at scale 1.5 gives 60.
// It is used for canvas sizes; drawing coordinates stay fractional.
int px(float logical, float scale) { return static_cast<int>(std::lround(logical * scale)); }

// A pin-shaped pawn standing with its foot at (cx, footY): a disc base, a
// tapering body and a round head, lit from the top-left.
void paintPin(Canvas& c, float cx, float footY, float w, float h) {
  // The rims drawn in this colour round the body (1.2) and the head (1.4) are fixed in pixels and
  // do not grow with w, so they look thinner on a larger pawn.
  const Rgba outline{40, 40, 48, 255};
  const Rgba light{255, 255, 255, 255};
  const Rgba dark{150, 150, 160, 255};
  const float baseRy = w * 0.2f, headR = w * 0.3f;
  // Works down from the wanted height: the head's top ends 0.06w below footY - h, which leaves
  // space for its outline. For pawnTop at scale 2, w is 72 and h is 92, so the head has radius
  // 21.6 and its centre sits about 66 pixels above the foot.
  const float headY = footY - h + headR + w * 0.06f;
  // Shadow on the board.
  c.fillEllipse(cx + w * 0.04f, footY + w * 0.02f, w * 0.48f, baseRy * 1.05f, withAlpha(palette::kInk, 0.35f));
  // Base.
  c.fillEllipse(cx, footY - baseRy * 0.6f, w * 0.46f, baseRy + 1, outline);
  c.fillShape(
      cx - w * 0.45f, footY - baseRy * 2, cx + w * 0.45f, footY,
      [=](float x, float y) {
        // Dividing by the two radii turns the ellipse into a unit circle, whose edge lies at
        // length 1. Scaling the excess by baseRy brings it back to pixels, negative inside; it is
        // exact straight above and below the centre and only approximate sideways.
        const float nx = (x - cx) / (w * 0.43f), ny = (y - (footY - baseRy * 0.6f)) / baseRy;
        return (std::sqrt(nx * nx + ny * ny) - 1.0f) * baseRy;
      },
      [=](float x, float) { return mix(light, dark, (x - (cx - w * 0.4f)) / (w * 0.8f)); });
  // Body: a trapezoid from the base to the neck.
  const float neckY = headY + headR * 0.6f;
  // The corners run in order round the edge. neckY lies inside the head, 0.6 of its radius below
  // the centre, so the head has to be drawn after the body to hide this flat top.
  const std::vector<Point> bodyOutline{{cx - w * 0.34f, footY - baseRy * 0.7f},
                                       {cx - w * 0.12f - 1, neckY},
                                       {cx + w * 0.12f + 1, neckY},
                                       {cx + w * 0.34f, footY - baseRy * 0.7f}};
  // Taking 1.2 off the distance pushes the edge out by 1.2 pixels. The next fill uses the same
  // polygon without the offset and so leaves just a dark rim; in the other order the outline would
  // cover the body.
  c.fillShape(
      cx - w * 0.4f, neckY - 2, cx + w * 0.4f, footY,
      [&](float x, float y) { return polygonDistance(x, y, bodyOutline) - 1.2f; },
      [=](float, float) { return outline; });
  c.fillShape(
      cx - w * 0.4f, neckY, cx + w * 0.4f, footY, [&](float x, float y) { return polygonDistance(x, y, bodyOutline); },
      [=](float x, float) { return mix(light, dark, (x - (cx - w * 0.3f)) / (w * 0.6f)); });
  // Head.
  c.fillCircle(cx, headY, headR + 1.4f, outline);
  c.fillShadedCircle(cx, headY, headR, light, dark);
  c.fillEllipse(cx - headR * 0.35f, headY - headR * 0.4f, headR * 0.35f, headR * 0.22f, withAlpha(light, 0.9f));
}

// One pip pattern per die value, on a 3x3 grid (0..2, 0..2).
constexpr std::array<std::array<std::array<int, 2>, 6>, 6> kPips{{
    {{{1, 1}, {-1, 0}}},
    {{{0, 0}, {2, 2}, {-1, 0}}},
    {{{0, 0}, {1, 1}, {2, 2}, {-1, 0}}},
    {{{0, 0}, {2, 0}, {0, 2}, {2, 2}, {-1, 0}}},
    {{{0, 0}, {2, 0}, {1, 1}, {0, 2}, {2, 2}, {-1, 0}}},
    {{{0, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {2, 2}}},
}};

// Position, size and blur are in pixels, the angle in degrees. The value must be 1..6 because
// value - 1 indexes kPips: dieFace clamps it and dieRollFrame takes it from a fixed table.
void paintDie(Canvas& c, float cx, float cy, float size, float angleDeg, int value, float blur) {
  const float rad = angleDeg * std::numbers::pi_v<float> / 180;
  const float cs = std::cos(rad), sn = std::sin(rad);
  const float half = size / 2, radius = size * 0.2f;
  // Rotate the query point into the die's frame.
  auto local = [=](float x, float y) {
    const float dx = x - cx, dy = y - cy;
    return Point{dx * cs + dy * sn, -dx * sn + dy * cs};
  };
  // A square turned by 45 degrees reaches 1.414 times its half side, so 1.45 covers the die at any
  // angle with a little left for the blur.
  const float reach = half * 1.45f;
  c.fillShape(
      cx - reach, cy - reach + size * 0.06f, cx + reach, cy + reach + size * 0.06f,
      [=](float x, float y) {
        // The offset is taken off before rotating, so the shadow falls straight down on the canvas
        // whatever the die's angle. The box above is shifted by the same amount.
        const Point p = local(x, y - size * 0.06f);
        return roundedRectDistance(p.x, p.y, -half, -half, size, size, radius) - blur;
      },
      [=](float, float) { return withAlpha(palette::kInk, 0.4f); });
  c.fillShape(
      cx - reach, cy - reach, cx + reach, cy + reach,
      [=](float x, float y) {
        const Point p = local(x, y);
        return roundedRectDistance(p.x, p.y, -half, -half, size, size, radius) - blur * 0.5f;
      },
      [=](float x, float y) {
        const Point p = local(x, y);
        // Runs from 0 at the die's own top-left corner through 0.5 at its centre to 1 at the
        // opposite corner. It uses the rotated point, so the shading turns with the die.
        const float t = (p.x + p.y + size) / (2 * size);
        return mix(Rgba{255, 255, 255, 255}, Rgba{214, 214, 224, 255}, t);
      });
  const float step = size * 0.27f, pipR = size * 0.085f;
  for (const auto& pip : kPips[value - 1]) {
    // A column of -1 ends a shorter pattern. Without it the zero-filled rest of the array would be
    // drawn as pips at (0, 0); six fills all its entries and needs no end mark.
    if (pip[0] < 0) break;
    const float lx = (pip[0] - 1) * step, ly = (pip[1] - 1) * step;
    // This is the inverse of local(): it carries a pip from the die's frame to the canvas. Grid
    // cells 0, 1 and 2 become -step, 0 and +step first.
    const float x = cx + lx * cs - ly * sn, y = cy + lx * sn + ly * cs;
    const Rgba colour = value == 1 ? Rgba{210, 30, 40, 255} : Rgba{30, 30, 40, 255};
    c.fillCircle(x, y, pipR * (value == 1 ? 1.5f : 1.0f) + blur * 0.3f, withAlpha(colour, 1.0f - blur * 0.05f));
  }
}

}  // namespace

Canvas PiecePainter::pawnTop(float scale) {
  Canvas c(px(kPawnWidth, scale), px(kPawnHeight, scale));
  // The foot stands 5 units above the bottom edge. At scale 2 the canvas is 80 by 104 and the pin
  // is 72 by 92 with its foot at y = 94.
  paintPin(c, c.width() / 2.0f, c.height() - 5 * scale, kPawnWidth * 0.9f * scale, (kPawnHeight - 6) * scale);
  return c;
}

Canvas PiecePainter::pawnTopMultiple(float scale) {
  Canvas c(px(kPawnWidth, scale), px(kPawnHeight, scale));
  const float w = c.width(), h = c.height();
  // A shared base disc marks the pair as one piece; the two pawns stand on it
  // side by side, the back one a little higher.
  const float baseY = h - 7 * scale;
  c.fillEllipse(w / 2 + 1 * scale, baseY + 2 * scale, w * 0.5f, 7 * scale, withAlpha(palette::kInk, 0.35f));
  c.fillEllipse(w / 2, baseY, w * 0.5f, 6.5f * scale, Rgba{40, 40, 48, 255});
  // Smaller and slightly higher than the dark disc beneath it, so the rim shows thicker at the
  // front (2.1 units) than at the back (0.5).
  c.fillEllipse(w / 2, baseY - 0.8f * scale, w * 0.47f, 5.2f * scale, Rgba{235, 235, 240, 255});
  const float pinW = kPawnWidth * 0.66f * scale, pinH = (kPawnHeight - 10) * scale;
  paintPin(c, w * 0.34f, baseY - 2.5f * scale, pinW, pinH);
  // Drawn second because it stands 3 units lower and overlaps the other pawn, so it has to cover
  // it to look nearer.
  paintPin(c, w * 0.66f, baseY + 0.5f * scale, pinW, pinH * 0.94f);
  return c;
}

Canvas PiecePainter::highlight(float scale) {
  const int size = px(56, scale);
  Canvas c(size, size);
  const float m = size / 2.0f;
  c.fillCircle(m, m, 26 * scale, withAlpha(palette::kWhite, 0.25f));
  c.fillRing(m, m, 26 * scale, 21 * scale, palette::kWhite);
  c.fillRing(m, m, 21 * scale, 19 * scale, withAlpha(palette::kInk, 0.35f));
  return c;
}

Canvas PiecePainter::dieFace(int value, float scale) {
  const int size = px(kDieSize, scale);
  Canvas c(size, size);
  // The clamp keeps the pip lookup in range: 0 shows as 1 and 9 as 6. The 52-unit die sits 2 units
  // above the middle, leaving room below for its shadow.
  paintDie(c, size / 2.0f, size / 2.0f - 2 * scale, 52 * scale, 0, std::clamp(value, 1, 6), 0);
  return c;
}

Canvas PiecePainter::dieRollFrame(int frame, float scale) {
  const int size = px(kDieSize, scale);
  Canvas c(size, size);
  // A tumbling die: turned a little further each frame, faces changing, a
  // soft edge standing in for motion blur.
  constexpr std::array<int, kRollFrames> faces{3, 5, 2, 6, 1, 4, 2, 5};
  // The second modulo brings negative frames into range too: -1 gives 7, where a plain % would
  // leave -1.
  const int f = ((frame % kRollFrames) + kRollFrames) % kRollFrames;
  // One full sine wave spans eight frames, so the bounce joins up when the roll loops: highest at
  // frame 2, lowest at frame 6.
  const float bob = std::sin(f * std::numbers::pi_v<float> / 4) * 3 * scale;
  // Frame 3, for example, is a 48-unit six turned by 121 degrees. If kRollFrames grows, faces
  // needs as many new entries, since missing ones become 0, which paintDie cannot draw.
  paintDie(c, size / 2.0f, size / 2.0f - 2 * scale - bob, (44 + (f % 2) * 4) * scale, f * 37.0f + 10, faces[f],
           1.5f * scale);
  return c;
}

Canvas PiecePainter::diePlate(float scale) {
  const int size = px(84, scale);
  Canvas c(size, size);
  c.fillRoundedRect(2 * scale, 4 * scale, size - 4 * scale, size - 4 * scale, 18 * scale,
                    withAlpha(palette::kInk, 0.45f));
  c.fillRoundedRectGradient(2 * scale, 2 * scale, size - 4 * scale, size - 6 * scale, 18 * scale,
                            Rgba{255, 255, 255, 255}, Rgba{170, 170, 180, 255});
  c.strokeRoundedRect(2 * scale, 2 * scale, size - 4 * scale, size - 6 * scale, 18 * scale, 2.5f * scale,
                      Rgba{60, 60, 70, 255});
  return c;
}

Canvas PiecePainter::dieShade(float scale) {
  const int size = px(84, scale);
  Canvas c(size, size);
  // The same rectangle and radius as the plate in diePlate, so at equal scale the veil covers the
  // plate but not its shadow. Change both together.
  c.fillRoundedRect(2 * scale, 2 * scale, size - 4 * scale, size - 6 * scale, 18 * scale, Rgba{20, 20, 30, 150});
  return c;
}

Canvas PiecePainter::hintArrow(float scale) {
  Canvas c(px(40, scale), px(44, scale));
  const float w = c.width(), s = scale;
  // The wings and the tip stop 3 units short of the canvas edge, which leaves room for the
  // 2.2-unit rim added below.
  const std::vector<Point> arrow{{w * 0.32f, 2 * s}, {w * 0.68f, 2 * s}, {w * 0.68f, 20 * s}, {w - 3 * s, 20 * s},
                                 {w / 2, 41 * s},    {3 * s, 20 * s},    {w * 0.32f, 20 * s}};
  c.fillShape(
      0, 0, w, static_cast<float>(c.height()),
      [&](float x, float y) { return polygonDistance(x, y, arrow) - 2.2f * s; },
      [](float, float) {
        return Rgba{60, 30, 0, 255};
      });
  c.fillShape(
      0, 0, w, static_cast<float>(c.height()), [&](float x, float y) { return polygonDistance(x, y, arrow); },
      [=](float, float y) {
        return mix(Rgba{255, 236, 120, 255}, palette::kAccent, y / (44 * s));
      });
  return c;
}

Canvas PiecePainter::homeLock(float scale) {
  Canvas c(px(34, scale), px(40, scale));
  const float s = scale, w = c.width();
  c.strokeArc(w / 2, 15 * s, 9 * s, 180, 360, 4.5f * s, Rgba{70, 70, 80, 255});
  // The legs carry on from the ends of the arc: a 4.5-wide stroke at radius 9 spans about 6.7 to
  // 11.2 from the middle. They start above the arc's centre and end below the top of the body,
  // which is drawn later and hides their ends.
  c.fillRect(w / 2 - 11.2f * s, 14 * s, 4.5f * s, 5 * s, Rgba{70, 70, 80, 255});
  c.fillRect(w / 2 + 6.7f * s, 14 * s, 4.5f * s, 5 * s, Rgba{70, 70, 80, 255});
  c.fillRoundedRect(3 * s, 17 * s, w - 6 * s, 21 * s, 4 * s, Rgba{60, 40, 10, 255});
  c.fillRoundedRectGradient(4.5f * s, 18.5f * s, w - 9 * s, 18 * s, 3 * s, palette::kGold, Rgba{200, 140, 20, 255});
  c.fillCircle(w / 2, 25 * s, 2.8f * s, Rgba{60, 40, 10, 255});
  c.fillRect(w / 2 - 1.2f * s, 26 * s, 2.4f * s, 6 * s, Rgba{60, 40, 10, 255});
  return c;
}

}  // namespace ludo::scenes
