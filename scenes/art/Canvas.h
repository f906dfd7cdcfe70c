// Canvas: an RGBA pixel buffer with anti-aliased shapes, the drawing surface of
// all of the game's procedural art (board, pawns, dice, avatars, emoji, frames).
// Used by the sprite generators in scenes/art/; depends on nothing but the STL.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace ludo::scenes {

// A colour with straight (not premultiplied) alpha, 0..255 per channel.
struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

// A point in canvas pixels; pixel (x, y) covers [x, x+1) x [y, y+1).
struct Point {
  float x = 0, y = 0;
};

// Mixes two colours: t = 0 gives a, t = 1 gives b (all four channels).
Rgba mix(Rgba a, Rgba b, float t);
// The colour with its alpha multiplied by `opacity` (0..1).
Rgba withAlpha(Rgba c, float opacity);
// Lighter (amount > 0, towards white) or darker (amount < 0, towards black).
Rgba shade(Rgba c, float amount);

class Canvas {
 public:
  // Signed distance from a point to a shape's edge: negative inside.
  using Distance = std::function<float(float x, float y)>;
  // Colour of the paint at a point (for gradients).
  using Paint = std::function<Rgba(float x, float y)>;

  Canvas(int width, int height);  // fully transparent

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }  // rows top-down, RGBA
  std::vector<uint8_t> takePixels() { return std::move(pixels_); }
  Rgba at(int x, int y) const;  // transparent outside the canvas

  void clear(Rgba colour);  // replaces every pixel
  // Composites `paint` over the pixels inside the shape, with a one-pixel
  // soft edge; only pixels in [x0, x1) x [y0, y1) are visited.
  void fillShape(float x0, float y0, float x1, float y1, const Distance& shape, const Paint& paint);

  // [Shapes] convenience forms of fillShape with a flat colour.
  void fillCircle(float cx, float cy, float radius, Rgba colour);
  void fillRing(float cx, float cy, float outer, float inner, Rgba colour);
  void fillEllipse(float cx, float cy, float rx, float ry, Rgba colour);
  void fillRect(float x, float y, float w, float h, Rgba colour);
  void fillRoundedRect(float x, float y, float w, float h, float radius, Rgba colour);
  void strokeRoundedRect(float x, float y, float w, float h, float radius, float lineWidth, Rgba colour);
  void fillPolygon(const std::vector<Point>& points, Rgba colour);
  void strokeLine(Point a, Point b, float width, Rgba colour);  // round caps
  // An arc of a ring from angle `from` to `to` (degrees, 0 = right, clockwise on screen).
  void strokeArc(float cx, float cy, float radius, float from, float to, float width, Rgba colour);
  // A vertical gradient from `top` to `bottom` inside a rounded rectangle.
  void fillRoundedRectGradient(float x, float y, float w, float h, float radius, Rgba top, Rgba bottom);
  // A disc whose colour runs from `centre` at its middle to `edge` at its rim,
  // with the light source offset by (lx, ly) in units of the radius.
  void fillShadedCircle(float cx, float cy, float radius, Rgba centre, Rgba edge, float lx = -0.35f, float ly = -0.35f);

 private:
  void blend(int x, int y, Rgba colour, float coverage);

  int width_;
  int height_;
  std::vector<uint8_t> pixels_;
};

// [Distances] signed distance functions, usable with fillShape.
float circleDistance(float x, float y, float cx, float cy, float radius);
float roundedRectDistance(float x, float y, float rx, float ry, float w, float h, float radius);
float segmentDistance(float x, float y, Point a, Point b);
float polygonDistance(float x, float y, const std::vector<Point>& points);
// The points of a star with `tips` outer points, first tip straight up.
std::vector<Point> starPoints(float cx, float cy, float outer, float inner, int tips);

}  // namespace ludo::scenes
