// A text label drawn inside its object's rectangle: text, font size, colour,
// alignment, bold, and wrapping at the rectangle's width. The Renderer draws
// it with the DejaVu fonts. Depends on Component and Color.
#pragma once

#include <string>

#include "engine/Color.h"
#include "engine/Component.h"

namespace ludo::engine {

enum class TextAlignment {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};
enum class FontStyle { Normal, Bold };
enum class TextWrap { Wrap, Overflow };

class Text : public Component {
 public:
  Text() = default;
  explicit Text(std::string text, int fontSize = 32, Color color = Color::black())
      : text(std::move(text)), fontSize(fontSize), color(color) {}

  std::string text;
  int fontSize = 32;
  Color color = Color::black();
  TextAlignment alignment = TextAlignment::MiddleCenter;
  FontStyle fontStyle = FontStyle::Normal;
  TextWrap wrap = TextWrap::Wrap;
  bool raycastTarget = false;  // labels let clicks through to what is under them

  void setBold(bool bold) { fontStyle = bold ? FontStyle::Bold : FontStyle::Normal; }
  bool bold() const { return fontStyle == FontStyle::Bold; }
};

}  // namespace ludo::engine
