// Chrome uses the same light as the board (from the top-left), round corners
// and a soft drop shadow, so panels float above the board.
#include "scenes/art/WidgetPainter.h"

#include <cmath>
#include <numbers>

#include "scenes/art/Palette.h"

namespace ludo::scenes {

namespace {

// Never returns less than 1, so even a tiny size gives a real canvas: 0.3 rounds to 0 and becomes
// 1. background relies on this, as it divides by the canvas width and height.
int px(float logical, float scale) { return std::max(1, static_cast<int>(std::lround(logical * scale))); }

}  // namespace

Canvas WidgetPainter::background(float width, float height, float scale) {
  Canvas c(px(width, scale), px(height, scale));
  const float w = c.width(), h = c.height();
  // A constant negative distance counts every pixel as inside, so the colour function alone paints
  // the whole canvas.
  c.fillShape(
      0, 0, w, h, [](float, float) { return -1.0f; },
      [=](float x, float y) {
        // A vertical gradient with a faint glow behind the board.
        const Rgba base = mix(palette::kBackgroundTop, palette::kBackgroundBottom, y / h);
        // Zero at the centre, where the colour is lightest, and 1 where the glow has faded to the
        // plain gradient. The 0.8 stretches the glow vertically. On a 400 by 800 canvas d is 0.67
        // at the middle of a side and about 1.07 at the middle of the top edge.
        const float d = std::hypot(x - w / 2, (y - h / 2) * 0.8f) / (w * 0.75f);
        return mix(shade(base, 0.18f), base, d);
      });
  // Scattered faint dots give the backdrop some texture.
  for (int i = 0; i < 90; ++i) {
    // Positions come from the index and not from a random source, so the same size and scale give
    // the same picture. At scale 1 on 400 by 800, dot 3 lands at (12.5, 163): 412.5 and 963
    // wrapped round. The squared term breaks up the regular rows.
    const float x = std::fmod(i * 137.5f * scale, w), y = std::fmod(i * 311.7f * scale + i * i * 3.1f, h);
    c.fillCircle(x, y, (1.0f + (i % 3)) * scale, withAlpha(palette::kWhite, 0.06f));
  }
  return c;
}

Canvas WidgetPainter::panel(float width, float height, Rgba colour, float scale) {
  // The extra 8 and 10 units hold the margin and the shadow. The panel itself starts at (4, 4) in
  // the image, so content laid over it has to allow for that offset.
  Canvas c(px(width + 8, scale), px(height + 10, scale));
  const float s = scale;
  c.fillRoundedRect(4 * s, 8 * s, width * s, height * s, 22 * s, withAlpha(palette::kInk, 0.45f));
  c.fillRoundedRect(4 * s, 4 * s, width * s, height * s, 22 * s, shade(colour, -0.35f));
  // Inset by 3 units on each side, with the radius cut from 22 to 19 to match, so the darker rim
  // keeps an even width round the corners.
  c.fillRoundedRectGradient(7 * s, 7 * s, (width - 6) * s, (height - 6) * s, 19 * s, shade(colour, 0.08f),
                            shade(colour, -0.06f));
  return c;
}

Canvas WidgetPainter::button(float width, float height, Rgba colour, float scale) {
  Canvas c(px(width, scale), px(height + 4, scale));
  const float s = scale, r = height / 2 * s;
  // The same pill in a darker shade, 4 units lower. The face drawn over it leaves only the lower
  // edge in view, which reads as thickness; the canvas is 4 units taller to hold it.
  c.fillRoundedRect(0, 4 * s, width * s, height * s, r, shade(colour, -0.45f));
  c.fillRoundedRectGradient(0, 0, width * s, height * s, r, shade(colour, 0.25f), shade(colour, -0.1f));
  // The gloss starts 0.3 of the height in from each end, so the width must be more than 0.6 of the
  // height. A 200 by 60 button gets a strip from x = 18 to 182, 19.2 high, rounded by half its own
  // height.
  c.fillRoundedRect(height * 0.3f * s, 3 * s, (width - height * 0.6f) * s, height * 0.32f * s, height * 0.16f * s,
                    withAlpha(palette::kWhite, 0.3f));
  return c;
}

Canvas WidgetPainter::avatarFrame(float scale) {
  Canvas c(px(128, scale), px(128, scale));
  const float m = c.width() / 2.0f, s = scale;
  c.fillCircle(m + 1 * s, m + 3 * s, 62 * s, withAlpha(palette::kInk, 0.45f));
  c.fillShadedCircle(m, m, 62 * s, Rgba{255, 230, 140, 255}, Rgba{190, 120, 20, 255});
  // This disc and the next leave a dark channel between radii 44 and 56. The 46 to 55 band of ring
  // and ringTrack fits inside it when they are centred on the frame at the same scale, so these
  // radii belong together.
  c.fillCircle(m, m, 56 * s, palette::kPanelDark);
  c.fillCircle(m, m, 44 * s, Rgba{20, 24, 50, 255});
  return c;
}

Canvas WidgetPainter::ring(float scale) {
  Canvas c(px(112, scale), px(112, scale));
  const float m = c.width() / 2.0f, s = scale;
  c.fillRing(m, m, 55 * s, 46 * s, Rgba{90, 230, 120, 255});
  // A half-transparent highlight over the outer 2 units of the band, which is why it follows the
  // green ring.
  c.fillRing(m, m, 55 * s, 53 * s, withAlpha(palette::kWhite, 0.5f));
  return c;
}

Canvas WidgetPainter::ringTrack(float scale) {
  Canvas c(px(112, scale), px(112, scale));
  const float m = c.width() / 2.0f, s = scale;
  // Uses the same canvas size and radii as ring, so the two line up exactly when stacked.
  c.fillRing(m, m, 55 * s, 46 * s, withAlpha(palette::kInk, 0.55f));
  return c;
}

Canvas WidgetPainter::crown(float scale) {
  Canvas c(px(56, scale), px(40, scale));
  const float s = scale;
  const std::vector<Point> shape{{4 * s, 34 * s},  {2 * s, 8 * s},  {16 * s, 20 * s}, {28 * s, 3 * s},
                                 {40 * s, 20 * s}, {54 * s, 8 * s}, {52 * s, 34 * s}};
  // Grows the crown by 2 units for a brown outline, then the fill below paints the true shape over
  // it and leaves only the rim.
  c.fillShape(
      0, 0, 56 * s, 40 * s, [&](float x, float y) { return polygonDistance(x, y, shape) - 2 * s; },
      [](float, float) {
        return Rgba{120, 70, 0, 255};
      });
  c.fillShape(
      0, 0, 56 * s, 40 * s, [&](float x, float y) { return polygonDistance(x, y, shape); },
      [=](float, float y) {
        return mix(Rgba{255, 240, 150, 255}, Rgba{230, 150, 0, 255}, y / (36 * s));
      });
  // A jewel for each tip. Comparing floats with == works here because 28 is exact and comes
  // straight from the list; if the middle value changes, the test must change with it.
  for (float x : {2.0f, 28.0f, 54.0f}) c.fillCircle(x * s, (x == 28 ? 4 : 8) * s, 3.5f * s, palette::kRed);
  c.fillRect(6 * s, 28 * s, 44 * s, 3 * s, withAlpha(Rgba{120, 70, 0, 255}, 0.6f));
  return c;
}

Canvas WidgetPainter::placeBadge(int place, float scale) {
  Canvas c(px(44, scale), px(44, scale));
  const float m = c.width() / 2.0f, s = scale;
  const Rgba metal = place == 1   ? palette::kGold
                     : place == 2 ? palette::kSilver
                     : place == 3 ? palette::kBronze
                                  : Rgba{150, 160, 190, 255};
  // Ribbon tails, then the medal.
  c.fillPolygon({{m - 12 * s, m}, {m - 4 * s, m}, {m - 10 * s, 43 * s}, {m - 16 * s, 38 * s}}, Rgba{200, 40, 60, 255});
  c.fillPolygon({{m + 4 * s, m}, {m + 12 * s, m}, {m + 16 * s, 38 * s}, {m + 10 * s, 43 * s}}, Rgba{40, 80, 200, 255});
  // The medal is centred 3 units above the middle and painted after the ribbons, so it hides their
  // upper ends.
  c.fillCircle(m, m - 3 * s, 17 * s, shade(metal, -0.45f));
  c.fillShadedCircle(m, m - 3 * s, 15 * s, shade(metal, 0.45f), metal);
  // The place as pips of a die face: readable without a font at any size.
  const int count = std::clamp(place, 1, 4);
  for (int i = 0; i < count; ++i) {
    // Centres the row on the medal. Four pips sit at -9.75, -3.25, 3.25 and 9.75 units, inside the
    // 15-unit face. The division must be by 2.0f: whole-number division would push an even row off
    // centre.
    const float x = m + (i - (count - 1) / 2.0f) * 6.5f * s;
    c.fillCircle(x, m - 3 * s, 2.6f * s, shade(metal, -0.6f));
  }
  return c;
}

Canvas WidgetPainter::leftMarker(float scale) {
  Canvas c(px(96, scale), px(96, scale));
  const float m = c.width() / 2.0f, s = scale;
  c.fillCircle(m, m, 47 * s, Rgba{20, 20, 30, 170});
  // An open door with an arrow leaving it.
  c.fillRoundedRect(m - 16 * s, m - 22 * s, 24 * s, 44 * s, 3 * s, Rgba{230, 230, 240, 255});
  // The right edge is shifted down against the left one, which makes the leaf look swung open
  // inside the pale frame.
  c.fillPolygon({{m - 13 * s, m - 19 * s}, {m + 2 * s, m - 14 * s}, {m + 2 * s, m + 22 * s}, {m - 13 * s, m + 19 * s}},
                Rgba{120, 80, 60, 255});
  c.strokeLine({m + 2 * s, m}, {m + 24 * s, m}, 5 * s, palette::kRed);
  // The head starts at 19 units while the shaft runs to 24, so the overlap closes the joint and
  // the head hides the shaft's end.
  c.fillPolygon({{m + 30 * s, m}, {m + 19 * s, m - 9 * s}, {m + 19 * s, m + 9 * s}}, palette::kRed);
  return c;
}

Canvas WidgetPainter::bubble(float width, float height, BubbleTail tail, float scale) {
  Canvas c(px(width, scale), px(height + 16, scale));
  const float s = scale;
  const bool below = tail == BubbleTail::BottomLeft || tail == BubbleTail::BottomRight;
  const bool left = tail == BubbleTail::BottomLeft || tail == BubbleTail::TopLeft;
  // The canvas has 16 units more than the body for the tail. With the tail on top the body moves
  // down by 16, so text placed on the bubble has to move with it.
  const float top = below ? 0 : 16 * s;
  const float tx = left ? 26 * s : (width - 26) * s;
  // The tail starts 2 units inside the body so that no gap shows. With a height of 60 and the tail
  // below, the base is at 58 and the tip at 75 on a canvas of 76; with the tail on top they are at
  // 18 and 1.
  const float baseY = below ? top + height * s - 2 * s : top + 2 * s;
  const float tipY = below ? top + height * s + 15 * s : 1 * s;
  const Rgba edge{60, 60, 80, 255};
  c.fillRoundedRect(0, top, width * s, height * s, 18 * s, edge);
  c.fillPolygon({{tx - 11 * s, baseY}, {tx + 11 * s, baseY}, {tx + (left ? -6 : 6) * s, tipY}}, edge);
  c.fillRoundedRect(2.5f * s, top + 2.5f * s, (width - 5) * s, (height - 5) * s, 16 * s, palette::kWhite);
  // Moves the white tail's base 3 units deeper into the body, past the 2.5-unit edge. This wipes
  // out the dark line between body and tail, so both white shapes must come after both edge
  // shapes.
  const float inset = below ? -3 * s : 3 * s;
  c.fillPolygon({{tx - 8 * s, baseY + inset},
                 {tx + 8 * s, baseY + inset},
                 {tx + (left ? -5 : 5) * s, tipY + (below ? -4 : 4) * s}},
                palette::kWhite);
  return c;
}

Canvas WidgetPainter::prizeBadge(float scale) {
  Canvas c(px(200, scale), px(56, scale));
  const float s = scale;
  c.fillRoundedRect(0, 4 * s, 200 * s, 50 * s, 25 * s, withAlpha(palette::kInk, 0.5f));
  c.fillRoundedRectGradient(0, 0, 200 * s, 50 * s, 25 * s, Rgba{90, 50, 140, 255}, Rgba{50, 24, 90, 255});
  // The inset is half the stroke width, and the radius is the pill's 25 less the same 1.5, so the
  // gold line follows the pill's curve.
  c.strokeRoundedRect(1.5f * s, 1.5f * s, 197 * s, 47 * s, 23.5f * s, 3 * s, palette::kGold);
  // A small trophy on the left.
  const float tx = 28 * s, ty = 25 * s;
  c.fillRoundedRect(tx - 12 * s, ty - 14 * s, 24 * s, 16 * s, 7 * s, palette::kGold);
  // Each handle is a half circle centred on one side of the cup, so only its outward half is
  // drawn.
  c.strokeArc(tx - 12 * s, ty - 7 * s, 5 * s, 90, 270, 2.5f * s, palette::kGold);
  c.strokeArc(tx + 12 * s, ty - 7 * s, 5 * s, -90, 90, 2.5f * s, palette::kGold);
  c.fillRect(tx - 2.5f * s, ty + 2 * s, 5 * s, 7 * s, shade(palette::kGold, -0.2f));
  c.fillRoundedRect(tx - 9 * s, ty + 8 * s, 18 * s, 5 * s, 2 * s, shade(palette::kGold, -0.3f));
  return c;
}

Canvas WidgetPainter::spinner(float scale) {
  Canvas c(px(96, scale), px(96, scale));
  const float m = c.width() / 2.0f, s = scale;
  for (int i = 0; i < 12; ++i) {
    const float a = i * std::numbers::pi_v<float> / 6;
    const Point p{m + std::cos(a) * 36 * s, m + std::sin(a) * 36 * s};
    // Dots grow from 4 to 8.95 units and from 0.25 to 0.91 opacity. With y pointing down the angle
    // advances clockwise, so the strongest dot leads and the faint ones trail when the wheel turns
    // clockwise.
    c.fillCircle(p.x, p.y, (4 + i * 0.45f) * s, withAlpha(palette::kWhite, 0.25f + i * 0.06f));
  }
  return c;
}

Canvas WidgetPainter::veil() {
  Canvas c(1, 1);
  // A single flat colour looks the same at any stretch, so the image needs no scale; alpha 190
  // covers about three quarters of what lies behind.
  c.clear(Rgba{8, 10, 24, 190});
  return c;
}

Canvas WidgetPainter::coin(float scale) {
  Canvas c(px(36, scale), px(36, scale));
  const float m = c.width() / 2.0f, s = scale;
  c.fillCircle(m, m, 17 * s, Rgba{170, 110, 0, 255});
  c.fillShadedCircle(m, m, 15 * s, Rgba{255, 240, 140, 255}, palette::kGold);
  c.fillRing(m, m, 11 * s, 9 * s, withAlpha(Rgba{170, 110, 0, 255}, 0.7f));
  c.fillPolygon(starPoints(m, m, 6 * s, 2.6f * s, 5), Rgba{200, 130, 0, 255});
  return c;
}

Canvas WidgetPainter::icon(Icon which, float scale) {
  Canvas c(px(48, scale), px(48, scale));
  const float m = c.width() / 2.0f, s = scale;
  const Rgba ink = palette::kWhite;
  // There is no default branch, so a new Icon needs its own case here or nothing is drawn for it.
  // The on and off variants share a case: the common shape comes first and an inner test adds the
  // difference.
  switch (which) {
    case Icon::SoundOn:
    case Icon::SoundOff:
      c.fillRect(m - 16 * s, m - 6 * s, 9 * s, 12 * s, ink);
      // The cone starts 2 units inside the speaker's box, so the two white shapes join without a
      // seam.
      c.fillPolygon({{m - 9 * s, m - 6 * s}, {m + 2 * s, m - 15 * s}, {m + 2 * s, m + 15 * s}, {m - 9 * s, m + 6 * s}},
                    ink);
      if (which == Icon::SoundOn) {
        c.strokeArc(m + 3 * s, m, 8 * s, -50, 50, 3 * s, ink);
        c.strokeArc(m + 3 * s, m, 14 * s, -50, 50, 3 * s, ink);
      } else {
        c.strokeLine({m + 7 * s, m - 7 * s}, {m + 19 * s, m + 7 * s}, 3.5f * s, palette::kRed);
        c.strokeLine({m + 7 * s, m + 7 * s}, {m + 19 * s, m - 7 * s}, 3.5f * s, palette::kRed);
      }
      break;
    case Icon::VibrateOn:
    case Icon::VibrateOff:
      c.strokeRoundedRect(m - 8 * s, m - 15 * s, 16 * s, 30 * s, 4 * s, 3 * s, ink);
      c.fillCircle(m, m + 10 * s, 1.8f * s, ink);
      if (which == Icon::VibrateOn) {
        // The step of 2 visits only -1 and 1, which mirrors the same zigzag to both sides of the
        // phone.
        for (int side = -1; side <= 1; side += 2) {
          c.strokeLine({m + side * 13 * s, m - 8 * s}, {m + side * 16 * s, m - 3 * s}, 2.5f * s, ink);
          c.strokeLine({m + side * 16 * s, m - 3 * s}, {m + side * 13 * s, m + 3 * s}, 2.5f * s, ink);
          c.strokeLine({m + side * 13 * s, m + 3 * s}, {m + side * 16 * s, m + 8 * s}, 2.5f * s, ink);
        }
      } else {
        c.strokeLine({m - 16 * s, m - 16 * s}, {m + 16 * s, m + 16 * s}, 3.5f * s, palette::kRed);
      }
      break;
    case Icon::Back:
      // The shaft stops 2 units short of the arrow's point at -12, so its thick end does not blunt
      // the tip.
      c.strokeLine({m + 10 * s, m}, {m - 10 * s, m}, 4 * s, ink);
      c.strokeLine({m - 12 * s, m}, {m - 2 * s, m - 10 * s}, 4 * s, ink);
      c.strokeLine({m - 12 * s, m}, {m - 2 * s, m + 10 * s}, 4 * s, ink);
      break;
    case Icon::Chat:
      c.fillRoundedRect(m - 16 * s, m - 13 * s, 32 * s, 22 * s, 8 * s, ink);
      c.fillPolygon({{m - 8 * s, m + 7 * s}, {m + 2 * s, m + 7 * s}, {m - 10 * s, m + 16 * s}}, ink);
      for (int i = -1; i <= 1; ++i) c.fillCircle(m + i * 8 * s, m - 2 * s, 2.5f * s, palette::kPanelDark);
      break;
    case Icon::Tip:
      c.fillCircle(m, m - 4 * s, 11 * s, palette::kGold);
      c.fillRoundedRect(m - 6 * s, m + 6 * s, 12 * s, 9 * s, 2 * s, ink);
      c.strokeLine({m - 6 * s, m + 10 * s}, {m + 6 * s, m + 10 * s}, 1.5f * s, palette::kPanelDark);
      break;
    case Icon::Share:
      c.fillCircle(m + 10 * s, m - 11 * s, 5.5f * s, ink);
      c.fillCircle(m - 11 * s, m, 5.5f * s, ink);
      c.fillCircle(m + 10 * s, m + 11 * s, 5.5f * s, ink);
      c.strokeLine({m - 11 * s, m}, {m + 10 * s, m - 11 * s}, 3 * s, ink);
      c.strokeLine({m - 11 * s, m}, {m + 10 * s, m + 11 * s}, 3 * s, ink);
      break;
    case Icon::Close:
      c.strokeLine({m - 11 * s, m - 11 * s}, {m + 11 * s, m + 11 * s}, 4.5f * s, ink);
      c.strokeLine({m - 11 * s, m + 11 * s}, {m + 11 * s, m - 11 * s}, 4.5f * s, ink);
      break;
  }
  return c;
}

}  // namespace ludo::scenes
