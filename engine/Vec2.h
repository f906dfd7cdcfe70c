// A 2D vector in logical pixels of the 720x1280 portrait screen (y grows
// downwards). Used by Object transforms, Input and the Renderer.
// Depends on the standard library only.
#pragma once

#include <cmath>

namespace ludo::engine {

struct Vec2 {
  float x = 0;
  float y = 0;

  constexpr Vec2() = default;
  constexpr Vec2(float xValue, float yValue) : x(xValue), y(yValue) {}

  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2 scaled(Vec2 o) const { return {x * o.x, y * o.y}; }  // component-wise product
  constexpr Vec2& operator+=(Vec2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  constexpr Vec2& operator-=(Vec2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  constexpr bool operator==(const Vec2&) const = default;

  float length() const { return std::sqrt(x * x + y * y); }
  // Rotates by `degrees`; positive turns clockwise on screen because y points down.
  Vec2 rotated(float degrees) const {
    const float r = degrees * 3.14159265358979f / 180.0f;
    const float c = std::cos(r), s = std::sin(r);
    return {x * c - y * s, x * s + y * c};
  }
  static Vec2 lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
};

// The logical screen every scene is laid out on.
inline constexpr Vec2 kScreenSize{720, 1280};

}  // namespace ludo::engine
