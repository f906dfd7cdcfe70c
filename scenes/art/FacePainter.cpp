// Avatars are portraits on a coloured disc; emoji are round faces whose eyes,
// mouth and extras come from small tables. Each emoji pack has its own face
// colour so the packs look different in the chat window.
#include "scenes/art/FacePainter.h"

#include <array>
#include <cmath>

#include "scenes/art/Palette.h"

namespace ludo::scenes {

namespace {

// The % operator keeps the sign of its left operand, so adding count before the second % lifts
// negative results into range: wrap(-1, 12) goes -1, 11, 11, and wrap(12, 12) gives 0. count must
// be positive.
int wrap(int index, int count) { return ((index % count) + count) % count; }

// The order matters here and in the next two enums: emoji() casts computed numbers straight to
// them, so it relies on ten eyes, ten mouths and five extras numbered from 0 without gaps.
enum class Eyes { Dots, Happy, Wide, Wink, Closed, Hearts, Stars, Shades, Crossed, Angry };
enum class Mouth { Smile, Grin, Open, Frown, Flat, Tongue, Oh, Teeth, Wavy, Kiss };
enum class Extra { None, Blush, Tear, Sweat, Sparkle };

constexpr Rgba kDark{50, 34, 30, 255};

void paintEyes(Canvas& c, float cx, float cy, float r, Eyes eyes) {
  // Offsets are written for a face of radius 30 and scaled by s, so features keep their
  // proportions at any r. y points down, which puts the eyes above the centre.
  const float ex = r * 0.36f, ey = cy - r * 0.18f, s = r / 30;
  for (int side = -1; side <= 1; side += 2) {
    const float x = cx + side * ex;
    switch (eyes) {
      case Eyes::Dots: c.fillEllipse(x, ey, 3.6f * s, 5 * s, kDark); break;
      // Angles run clockwise on screen from the right, so 200 to 340 passes through 270, the top,
      // and gives an upward arch. Closed uses 20 to 160, through the bottom, and sags instead.
      case Eyes::Happy: c.strokeArc(x, ey + 2 * s, 5 * s, 200, 340, 2.8f * s, kDark); break;
      case Eyes::Wide:
        c.fillCircle(x, ey, 7 * s, palette::kWhite);
        c.fillCircle(x + 1 * s, ey + 1 * s, 3.6f * s, kDark);
        break;
      case Eyes::Wink:
        // side is -1 for the eye on the left of the picture, which stays open; the other becomes a
        // slightly tilted line.
        if (side < 0)
          c.fillEllipse(x, ey, 3.6f * s, 5 * s, kDark);
        else
          c.strokeLine({x - 5 * s, ey}, {x + 5 * s, ey - 1 * s}, 2.8f * s, kDark);
        break;
      case Eyes::Closed: c.strokeArc(x, ey - 3 * s, 5 * s, 20, 160, 2.8f * s, kDark); break;
      case Eyes::Hearts: {
        const Rgba red{230, 40, 70, 255};
        c.fillCircle(x - 2.6f * s, ey - 1.5f * s, 3.4f * s, red);
        c.fillCircle(x + 2.6f * s, ey - 1.5f * s, 3.4f * s, red);
        // The triangle's top corners, 5.9 units out, nearly meet the outer rims of the two circles
        // (2.6 + 3.4 = 6), so the three shapes read as one heart.
        c.fillPolygon({{x - 5.9f * s, ey}, {x + 5.9f * s, ey}, {x, ey + 6.5f * s}}, red);
        break;
      }
      case Eyes::Stars: c.fillPolygon(starPoints(x, ey, 7 * s, 3 * s, 5), Rgba{255, 160, 0, 255}); break;
      case Eyes::Shades:
        c.fillRoundedRect(x - 9 * s, ey - 5 * s, 18 * s, 10 * s, 4 * s, Rgba{20, 20, 30, 255});
        c.fillRect(x - 6 * s, ey - 3 * s, 4 * s, 2 * s, withAlpha(palette::kWhite, 0.6f));
        break;
      case Eyes::Crossed:
        c.strokeLine({x - 4 * s, ey - 4 * s}, {x + 4 * s, ey + 4 * s}, 2.6f * s, kDark);
        c.strokeLine({x - 4 * s, ey + 4 * s}, {x + 4 * s, ey - 4 * s}, 2.6f * s, kDark);
        break;
      case Eyes::Angry:
        c.fillEllipse(x, ey + 1 * s, 3.6f * s, 4.4f * s, kDark);
        c.strokeLine({x - side * 7 * s, ey - 8 * s}, {x + side * 3 * s, ey - 4 * s}, 2.6f * s, kDark);
        break;
    }
  }
  // The bridge spans both eyes, so it is drawn once after the loop. Lens centres lie 10.8 units
  // from the middle and lenses are 9 wide to each side, leaving a gap of 3.6 units that this
  // 4-unit line closes.
  if (eyes == Eyes::Shades)
    c.strokeLine({cx - 2 * s, ey - 2 * s}, {cx + 2 * s, ey - 2 * s}, 2 * s, Rgba{20, 20, 30, 255});
}

void paintMouth(Canvas& c, float cx, float cy, float r, Mouth mouth) {
  const float my = cy + r * 0.38f, s = r / 30;
  const Rgba inside{120, 30, 40, 255};
  switch (mouth) {
    // The arc's centre sits above the mouth line and the angles pass through 90, the bottom, so
    // the ends turn up. Frown mirrors this with a centre below and angles through 270.
    case Mouth::Smile: c.strokeArc(cx, my - 8 * s, 11 * s, 25, 155, 3 * s, kDark); break;
    case Mouth::Grin:
      // Taking the larger of two signed distances intersects the shapes: a circle cut flat at my -
      // 4s. Its lowest point is my + 8s, so the box ending at my + 10s leaves room for the soft
      // edge. The paint turns the upper 5 units into teeth.
      c.fillShape(
          cx - 14 * s, my - 6 * s, cx + 14 * s, my + 10 * s,
          [=](float x, float y) { return std::max(circleDistance(x, y, cx, my - 6 * s, 14 * s), (my - 4 * s) - y); },
          [=](float, float y) { return y < my + 1 * s ? palette::kWhite : inside; });
      break;
    case Mouth::Open: c.fillEllipse(cx, my, 8 * s, 7 * s, inside); break;
    case Mouth::Frown: c.strokeArc(cx, my + 8 * s, 10 * s, 205, 335, 3 * s, kDark); break;
    case Mouth::Flat: c.strokeLine({cx - 8 * s, my}, {cx + 8 * s, my}, 3 * s, kDark); break;
    case Mouth::Tongue:
      c.strokeArc(cx, my - 8 * s, 11 * s, 25, 155, 3 * s, kDark);
      c.fillEllipse(cx + 3 * s, my + 5 * s, 5 * s, 6 * s, Rgba{240, 90, 110, 255});
      break;
    case Mouth::Oh: c.fillRing(cx, my + 1 * s, 5.5f * s, 2.5f * s, kDark); break;
    case Mouth::Teeth:
      c.fillRoundedRect(cx - 11 * s, my - 4 * s, 22 * s, 9 * s, 3 * s, kDark);
      // The white plate is inset by 1.5 units on each side, so the dark one beneath remains
      // visible as an outline; it has to be drawn second.
      c.fillRoundedRect(cx - 9.5f * s, my - 2.5f * s, 19 * s, 6 * s, 2 * s, palette::kWhite);
      c.strokeLine({cx - 9 * s, my + 0.5f * s}, {cx + 9 * s, my + 0.5f * s}, 1 * s, kDark);
      break;
    case Mouth::Wavy:
      for (int i = 0; i < 4; ++i) {
        const float x = cx - 9 * s + i * 6 * s;
        // Odd and even segments swap their end heights, so each one starts where the previous one
        // ended and the zigzag has no breaks.
        c.strokeLine({x, my + (i % 2 ? -2.5f : 2.5f) * s}, {x + 6 * s, my + (i % 2 ? 2.5f : -2.5f) * s}, 2.6f * s,
                     kDark);
      }
      break;
    case Mouth::Kiss:
      c.strokeArc(cx - 1 * s, my - 2.5f * s, 3 * s, -90, 90, 2.6f * s, kDark);
      c.strokeArc(cx - 1 * s, my + 3 * s, 3 * s, -90, 90, 2.6f * s, kDark);
      c.fillCircle(cx + 12 * s, my - 8 * s, 3 * s, Rgba{230, 40, 70, 255});
      break;
  }
}

void paintExtra(Canvas& c, float cx, float cy, float r, Extra extra) {
  const float s = r / 30;
  switch (extra) {
    case Extra::None: break;
    case Extra::Blush:
      c.fillEllipse(cx - r * 0.55f, cy + r * 0.15f, 5 * s, 3 * s, Rgba{255, 110, 120, 150});
      c.fillEllipse(cx + r * 0.55f, cy + r * 0.15f, 5 * s, 3 * s, Rgba{255, 110, 120, 150});
      break;
    case Extra::Tear:
      c.fillCircle(cx - r * 0.4f, cy + r * 0.2f, 3.8f * s, Rgba{90, 170, 255, 255});
      // The triangle points up from the drop's round bottom; its tip lies 2.6 units above the face
      // centre, just under the eye at 5.4 units.
      c.fillPolygon({{cx - r * 0.4f - 3.6f * s, cy + r * 0.18f},
                     {cx - r * 0.4f + 3.6f * s, cy + r * 0.18f},
                     {cx - r * 0.4f, cy + r * 0.18f - 8 * s}},
                    Rgba{90, 170, 255, 255});
      break;
    case Extra::Sweat:
      c.fillEllipse(cx + r * 0.62f, cy - r * 0.5f, 3.5f * s, 5.5f * s, Rgba{120, 190, 255, 255});
      break;
    case Extra::Sparkle:
      c.fillPolygon(starPoints(cx + r * 0.8f, cy - r * 0.8f, 7 * s, 2 * s, 4), palette::kWhite);
      break;
  }
}

// Paints back to front: shadow, dark disc, then a lit disc at 94% of the radius that leaves the
// dark one showing as a rim. Features come last, as the discs would cover them.
void paintFace(Canvas& c, float cx, float cy, float r, Rgba skin, Eyes eyes, Mouth mouth, Extra extra) {
  c.fillCircle(cx + r * 0.04f, cy + r * 0.07f, r, withAlpha(palette::kInk, 0.3f));
  c.fillCircle(cx, cy, r, shade(skin, -0.45f));
  c.fillShadedCircle(cx, cy, r * 0.94f, shade(skin, 0.35f), shade(skin, -0.12f));
  paintEyes(c, cx, cy, r, eyes);
  paintMouth(c, cx, cy, r, mouth);
  paintExtra(c, cx, cy, r, extra);
}

// [Avatars]

constexpr std::array<Rgba, 12> kAvatarBacks{{{244, 128, 96, 255},
                                             {96, 170, 244, 255},
                                             {128, 206, 120, 255},
                                             {250, 200, 80, 255},
                                             {190, 120, 230, 255},
                                             {90, 210, 200, 255},
                                             {240, 110, 160, 255},
                                             {150, 160, 240, 255},
                                             {250, 160, 60, 255},
                                             {110, 200, 140, 255},
                                             {220, 90, 90, 255},
                                             {120, 180, 220, 255}}};
// avatar() picks from this table and the next with literal 4 and 5, so a change of size has to be
// made there too.
constexpr std::array<Rgba, 4> kSkins{
    {{255, 220, 185, 255}, {236, 188, 140, 255}, {196, 140, 96, 255}, {130, 88, 60, 255}}};
constexpr std::array<Rgba, 5> kHair{
    {{50, 34, 26, 255}, {120, 70, 30, 255}, {230, 190, 90, 255}, {200, 60, 40, 255}, {40, 40, 50, 255}}};

}  // namespace

Canvas FacePainter::avatar(int index, float scale) {
  const int i = wrap(index, kAvatarCount);
  const int size = static_cast<int>(std::lround(kAvatarSize * scale));
  Canvas c(size, size);
  // m is half the rounded pixel size, not of kAvatarSize * scale, so the disc fits the canvas
  // exactly even when rounding changed the size.
  const float m = size / 2.0f, s = scale;
  const Rgba back = kAvatarBacks[i];
  c.fillShadedCircle(m, m, m, shade(back, 0.3f), shade(back, -0.2f), 0, -0.5f);
  const Rgba skin = kSkins[i % 4];
  // Skins repeat every 4 indices and hair colours every 5, so a skin and hair pair would recur
  // only after 20, beyond the 12 avatars.
  const Rgba hair = kHair[(i * 3) % 5];
  const int style = i % 4;  // short, long, bun, cap
  const float headR = 24 * s, headY = m - 4 * s;
  // Shoulders, clipped to the disc.
  const Rgba shirt = shade(kAvatarBacks[(i + 5) % 12], -0.15f);
  c.fillShape(
      0, headY + headR * 0.8f, static_cast<float>(size), static_cast<float>(size),
      [=](float x, float y) {
        // The shoulder circle tops out at m + 22s, 2 units below the chin. The disc is shrunk by
        // half a pixel to hold the shirt's soft edge within the background's rim.
        return std::max(circleDistance(x, y, m, m + 58 * s, 36 * s), circleDistance(x, y, m, m, m - 0.5f));
      },
      [=](float, float) { return shirt; });
  // Long hair hangs behind the head, so it must be painted before the neck and face.
  if (style == 1) c.fillRoundedRect(m - headR * 1.15f, headY - headR, headR * 2.3f, headR * 2.4f, headR, hair);
  // The neck bridges the gap between chin and shirt; the head is drawn next and hides its upper
  // end.
  c.fillRect(m - 7 * s, headY + headR * 0.7f, 14 * s, 10 * s, shade(skin, -0.1f));
  c.fillShadedCircle(m, headY, headR, shade(skin, 0.2f), shade(skin, -0.1f));
  // Hair on top of the head.
  if (style == 3) {
    c.fillShape(
        m - headR * 1.1f, headY - headR * 1.2f, m + headR * 1.3f, headY,
        [=](float x, float y) {
          return std::max(circleDistance(x, y, m, headY - 2 * s, headR * 1.04f), y - (headY - 6 * s));
        },
        [=](float, float) { return shade(back, -0.4f); });
    // The brim covers the crown's flat lower edge at headY - 6s and reaches 29.2 units to the
    // right, past the head's 24, so the cap faces that way.
    c.fillRoundedRect(m - 2 * s, headY - 10 * s, headR * 1.3f, 5 * s, 2.5f * s, shade(back, -0.5f));
  } else {
    c.fillShape(
        m - headR * 1.1f, headY - headR * 1.2f, m + headR * 1.1f, headY,
        [=](float x, float y) {
          const float cap =
              std::max(circleDistance(x, y, m, headY - 1 * s, headR * 1.06f), y - (headY - headR * 0.25f));
          // Negating a distance swaps inside and outside, so this max cuts a circle out of the
          // hair to bare the forehead on the right. At scale 1, point (60, 36) has cap = -2 but
          // lies 7.28 inside the cut circle; max(-2, 7.28) is positive, so it stays unpainted.
          return std::max(cap, -circleDistance(x, y, m + headR * 0.5f, headY + 2 * s, headR * 0.72f));
        },
        [=](float, float) { return hair; });
    if (style == 2) c.fillCircle(m, headY - headR * 1.15f, 9 * s, hair);
  }
  // Eyes and smile, a little different per index.
  const float eyeY = headY + 2 * s;
  for (int side = -1; side <= 1; side += 2) c.fillCircle(m + side * 8.5f * s, eyeY, 2.6f * s, kDark);
  // Mouths cycle by 3 and hairstyles by 4, so over the 12 indices each style and mouth pairing
  // occurs exactly once.
  if (i % 3 == 0)
    c.strokeArc(m, headY + 6 * s, 8 * s, 30, 150, 2.4f * s, kDark);
  else if (i % 3 == 1)
    c.fillEllipse(m, headY + 13 * s, 5 * s, 3.4f * s, Rgba{150, 50, 50, 255});
  else
    c.strokeArc(m, headY + 8 * s, 6 * s, 20, 160, 2.4f * s, kDark);
  c.fillEllipse(m - 13 * s, headY + 9 * s, 3.5f * s, 2.2f * s, Rgba{255, 120, 120, 90});
  c.fillEllipse(m + 13 * s, headY + 9 * s, 3.5f * s, 2.2f * s, Rgba{255, 120, 120, 90});
  return c;
}

Canvas FacePainter::emoji(int index, float scale) {
  const int i = wrap(index, kEmojiCount);
  const int size = static_cast<int>(std::lround(kEmojiSize * scale));
  Canvas c(size, size);
  constexpr std::array<Rgba, 6> kPackSkins{{{255, 204, 51, 255},
                                            {255, 176, 60, 255},
                                            {120, 200, 255, 255},
                                            {140, 220, 120, 255},
                                            {255, 140, 170, 255},
                                            {190, 150, 255, 255}}};
  // i is below 60, so pack is 0..5 and matches the six skins; raising kEmojiCount needs more
  // entries. Index 23 gives pack 2, k 3: winking eyes, mouth (9 + 2) % 10 = 1, a grin, and extra
  // (3 + 4) % 5 = 2, a tear.
  const int pack = i / 10, k = i % 10;
  // Within a pack eyes and mouth both change; across packs the pairing shifts,
  // so no two images of the whole set share skin, eyes and mouth.
  const auto eyes = static_cast<Eyes>(k);
  // 3 shares no factor with 10, so k = 0..9 reaches ten different mouths; a factor such as 2 would
  // repeat them within a pack.
  const auto mouth = static_cast<Mouth>((k * 3 + pack) % 10);
  const auto extra = static_cast<Extra>((k + pack * 2) % 5);
  const float m = size / 2.0f;
  // At scale 1 the face spans y 3 to 59 of 64; the spare space below takes the shadow, which ends
  // near 61.
  paintFace(c, m, m - 1 * scale, 28 * scale, kPackSkins[pack], eyes, mouth, extra);
  return c;
}

}  // namespace ludo::scenes
