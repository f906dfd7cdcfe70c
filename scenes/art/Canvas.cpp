// Canvas drawing: every shape is a signed distance function; the coverage of a
// pixel is how far its centre lies inside the edge, which gives smooth edges at
// any size without supersampling.
#include "scenes/art/Canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ludo::scenes {

namespace {

uint8_t toByte(float v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

// The channels are promoted to int before subtracting, so a falling channel works too: 200 to 100
// at t = 0.25 gives 175. The clamp lets gradients pass a t outside 0..1 for pixels on the soft
// edge.
Rgba mix(Rgba a, Rgba b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {toByte(a.r + (b.r - a.r) * t), toByte(a.g + (b.g - a.g) * t), toByte(a.b + (b.b - a.b) * t),
          toByte(a.a + (b.a - a.a) * t)};
}

Rgba withAlpha(Rgba c, float opacity) {
  c.a = toByte(c.a * std::clamp(opacity, 0.0f, 1.0f));
  return c;
}

Rgba shade(Rgba c, float amount) {
  // The target takes over the colour's own alpha, so shading leaves opacity alone. A channel of
  // 100 becomes 131 at 0.2 and 80 at -0.2.
  const Rgba target = amount >= 0 ? Rgba{255, 255, 255, c.a} : Rgba{0, 0, 0, c.a};
  return mix(c, target, std::fabs(amount));
}

// Sizes below 1 are raised to 1, so the buffer is never empty. The pixel count reads width_ and
// height_, which works because both are declared before pixels_ and so are initialised first.
Canvas::Canvas(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), pixels_(static_cast<size_t>(width_) * height_ * 4, 0) {}

Rgba Canvas::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

void Canvas::clear(Rgba colour) {
  for (size_t i = 0; i < pixels_.size(); i += 4) {
    pixels_[i] = colour.r;
    pixels_[i + 1] = colour.g;
    pixels_[i + 2] = colour.b;
    pixels_[i + 3] = colour.a;
  }
}

// "Over" compositing in straight alpha.
void Canvas::blend(int x, int y, Rgba colour, float coverage) {
  // There is no bounds check here: the caller must pass a pixel inside the canvas, as fillShape
  // does by clipping its loops.
  const float sa = colour.a / 255.0f * coverage;
  if (sa <= 0.0f) return;
  uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  const float da = p[3] / 255.0f;
  const float oa = sa + da * (1.0f - sa);
  if (oa <= 0.0f) return;
  // Straight alpha needs the weighted sum divided by the resulting opacity. Half coverage on an
  // empty pixel gives oa = 0.5 and the unchanged colour, so soft edges do not darken; on an opaque
  // pixel it gives the average of both colours.
  auto channel = [&](uint8_t s, uint8_t d) { return toByte((s * sa + d * da * (1.0f - sa)) / oa); };
  p[0] = channel(colour.r, p[0]);
  p[1] = channel(colour.g, p[1]);
  p[2] = channel(colour.b, p[2]);
  p[3] = toByte(oa * 255.0f);
}

void Canvas::fillShape(float x0, float y0, float x1, float y1, const Distance& shape, const Paint& paint) {
  // The box grows by a pixel on each side so the soft edge is not cut off, then is clipped to the
  // canvas; a shape wholly outside leaves the loops empty. The box also crops the shape, so
  // callers must pass one that holds all they want drawn.
  const int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 1);
  const int iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
  const int ix1 = std::min(width_, static_cast<int>(std::ceil(x1)) + 1);
  const int iy1 = std::min(height_, static_cast<int>(std::ceil(y1)) + 1);
  for (int y = iy0; y < iy1; ++y) {
    for (int x = ix0; x < ix1; ++x) {
      const float px = x + 0.5f, py = y + 0.5f;
      // A pixel centre on the edge gets coverage 0.5, one half a pixel inside gets 1 and one half
      // a pixel outside gets 0. A rectangle with whole-numbered sides therefore comes out crisp.
      const float coverage = std::clamp(0.5f - shape(px, py), 0.0f, 1.0f);
      if (coverage > 0.0f) blend(x, y, paint(px, py), coverage);
    }
  }
}

// [Shapes]

void Canvas::fillCircle(float cx, float cy, float radius, Rgba colour) {
  fillShape(
      cx - radius, cy - radius, cx + radius, cy + radius,
      [=](float x, float y) { return circleDistance(x, y, cx, cy, radius); }, [=](float, float) { return colour; });
}

void Canvas::fillRing(float cx, float cy, float outer, float inner, Rgba colour) {
  fillShape(
      cx - outer, cy - outer, cx + outer, cy + outer,
      [=](float x, float y) {
        const float d = std::hypot(x - cx, y - cy);
        // The maximum of two distances is the intersection of two shapes, here the outer disc and
        // everything beyond the inner circle. With radii 5 and 3, d = 4 gives -1 (inside) and d =
        // 2 gives 1 (in the hole).
        return std::max(d - outer, inner - d);
      },
      [=](float, float) { return colour; });
}

void Canvas::fillEllipse(float cx, float cy, float rx, float ry, Rgba colour) {
  fillShape(
      cx - rx, cy - ry, cx + rx, cy + ry,
      [=](float x, float y) {
        // Scaled-circle distance, good enough for the soft edge.
        const float nx = (x - cx) / rx, ny = (y - cy) / ry;
        // Exactly 0 on the outline, but only approximate elsewhere: with radii 10 and 5, a point 1
        // pixel beyond the long end yields 0.5. Both radii are divisors and must not be zero.
        return (std::sqrt(nx * nx + ny * ny) - 1.0f) * std::min(rx, ry);
      },
      [=](float, float) { return colour; });
}

void Canvas::fillRect(float x, float y, float w, float h, Rgba colour) { fillRoundedRect(x, y, w, h, 0.0f, colour); }

void Canvas::fillRoundedRect(float x, float y, float w, float h, float radius, Rgba colour) {
  fillShape(
      x, y, x + w, y + h, [=](float px, float py) { return roundedRectDistance(px, py, x, y, w, h, radius); },
      [=](float, float) { return colour; });
}

void Canvas::strokeRoundedRect(float x, float y, float w, float h, float radius, float lineWidth, Rgba colour) {
  // The stroke is centred on the outline, half of it outside the given rectangle, so the box has
  // to grow by that half.
  const float half = lineWidth / 2;
  fillShape(
      x - half, y - half, x + w + half, y + h + half,
      [=](float px, float py) { return std::fabs(roundedRectDistance(px, py, x, y, w, h, radius)) - half; },
      [=](float, float) { return colour; });
}

void Canvas::fillPolygon(const std::vector<Point>& points, Rgba colour) {
  // Fewer than three points enclose no area; the early return also keeps points[0] below valid for
  // an empty list.
  if (points.size() < 3) return;
  float x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
  for (const Point& p : points) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  fillShape(
      x0, y0, x1, y1, [&](float x, float y) { return polygonDistance(x, y, points); },
      [=](float, float) { return colour; });
}

void Canvas::strokeLine(Point a, Point b, float width, Rgba colour) {
  const float half = width / 2;
  fillShape(
      std::min(a.x, b.x) - half, std::min(a.y, b.y) - half, std::max(a.x, b.x) + half, std::max(a.y, b.y) + half,
      [=](float x, float y) { return segmentDistance(x, y, a, b) - half; }, [=](float, float) { return colour; });
}

// Chains strokeLine pieces, one per 4 degrees but at least 8: 200 to 340 takes 35. Their round
// caps overlap and close the joints, and since each piece is blended on its own, a translucent
// colour would build up there.
void Canvas::strokeArc(float cx, float cy, float radius, float from, float to, float width, Rgba colour) {
  // Short segments keep the arc round at every size we draw.
  const int segments = std::max(8, static_cast<int>(std::fabs(to - from) / 4.0f));
  const float rad = std::numbers::pi_v<float> / 180.0f;
  for (int i = 0; i < segments; ++i) {
    const float a0 = (from + (to - from) * i / segments) * rad;
    const float a1 = (from + (to - from) * (i + 1) / segments) * rad;
    strokeLine({cx + radius * std::cos(a0), cy + radius * std::sin(a0)},
               {cx + radius * std::cos(a1), cy + radius * std::sin(a1)}, width, colour);
  }
}

void Canvas::fillRoundedRectGradient(float x, float y, float w, float h, float radius, Rgba top, Rgba bottom) {
  // The lower limit of 1 on the height avoids a division by zero for a flat rectangle.
  fillShape(
      x, y, x + w, y + h, [=](float px, float py) { return roundedRectDistance(px, py, x, y, w, h, radius); },
      [=](float, float py) { return mix(top, bottom, (py - y) / std::max(h, 1.0f)); });
}

void Canvas::fillShadedCircle(float cx, float cy, float radius, Rgba centre, Rgba edge, float lx, float ly) {
  // The gradient starts at this highlight and would reach `edge` only 1.6 radii away. With the
  // default offset the farthest rim point is about 1.5 radii off, so it gets some 93% of `edge`.
  const float hx = cx + lx * radius, hy = cy + ly * radius;
  fillShape(
      cx - radius, cy - radius, cx + radius, cy + radius,
      [=](float x, float y) { return circleDistance(x, y, cx, cy, radius); },
      [=](float x, float y) { return mix(centre, edge, std::hypot(x - hx, y - hy) / (radius * 1.6f)); });
}

// [Distances]

float circleDistance(float x, float y, float cx, float cy, float radius) { return std::hypot(x - cx, y - cy) - radius; }

float roundedRectDistance(float x, float y, float rx, float ry, float w, float h, float radius) {
  // Capping the radius at half the shorter side turns an oversized radius into a pill shape.
  radius = std::min({radius, w / 2, h / 2});
  const float hx = w / 2 - radius, hy = h / 2 - radius;
  // Folds the point into one quadrant and measures from the core rectangle that the radius
  // surrounds. For a 10x10 square at the origin with radius 2, the point (10, 5) gives qx = 2, qy
  // = -3 and distance 0; the centre gives -5.
  const float qx = std::fabs(x - (rx + w / 2)) - hx;
  const float qy = std::fabs(y - (ry + h / 2)) - hy;
  const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
  const float inside = std::min(std::max(qx, qy), 0.0f);
  return outside + inside - radius;
}

float segmentDistance(float x, float y, Point a, Point b) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float len2 = dx * dx + dy * dy;
  // t is the nearest position along the segment, clamped so that points past an end measure to
  // that end. A segment of zero length counts as its start point, without dividing by zero.
  const float t = len2 > 0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / len2, 0.0f, 1.0f) : 0.0f;
  return std::hypot(x - (a.x + t * dx), y - (a.y + t * dy));
}

float polygonDistance(float x, float y, const std::vector<Point>& points) {
  // Distance to the nearest edge; the sign comes from the even-odd rule.
  float best = 1e9f;
  bool inside = false;
  // `j` trails `i` and starts at the last point, so the closing edge is included and callers need
  // not repeat the first point.
  for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
    const Point& a = points[j];
    const Point& b = points[i];
    best = std::min(best, segmentDistance(x, y, a, b));
    // Each edge crossed by a ray to the right flips the state. Comparing with > at both ends
    // counts a shared corner once and rules out horizontal edges, for which the division would
    // fail.
    if ((b.y > y) != (a.y > y) && x < (a.x - b.x) * (y - b.y) / (a.y - b.y) + b.x) inside = !inside;
  }
  return inside ? -best : best;
}

std::vector<Point> starPoints(float cx, float cy, float outer, float inner, int tips) {
  std::vector<Point> points;
  // Outer and inner points alternate, half a tip apart: five tips make ten points at 36-degree
  // steps.
  for (int i = 0; i < tips * 2; ++i) {
    const float r = i % 2 == 0 ? outer : inner;
    const float angle = -std::numbers::pi_v<float> / 2 + std::numbers::pi_v<float> * i / tips;
    points.push_back({cx + r * std::cos(angle), cy + r * std::sin(angle)});
  }
  return points;
}

}  // namespace ludo::scenes
