/*
 * Accepts a name only if it is well-formed UTF-8 without control characters, one to
 * `maxCharacters` code points long, decoding it one code point at a time and stopping at the first
 * failure.
 */
#include "server/secrets/DisplayName.h"

#include <cstdint>

namespace ludo::server {

namespace {

// The code point starting at `at`, advancing `at`; nothing for a malformed,
// overlong or surrogate sequence.
bool nextCodePoint(std::string_view text, std::size_t& at, std::uint32_t& point) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  int extra = 0;
  std::uint32_t least = 0;
  if (lead < 0x80) {
    point = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    point = lead & 0x1F, extra = 1, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    point = lead & 0x0F, extra = 2, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    point = lead & 0x07, extra = 3, least = 0x10000;
  } else {
    return false;
  }
  // Keeps a sequence cut short by the end of the text from being read past it.
  if (at + static_cast<std::size_t>(extra) >= text.size()) return false;
  for (int i = 1; i <= extra; ++i) {
    const unsigned char next = byte(at + static_cast<std::size_t>(i));
    if ((next & 0xC0) != 0x80) return false;
    point = (point << 6) | (next & 0x3F);
  }
  // `least` exposes overlong forms: C1 BF decodes to 0x7F, below the two-byte minimum of 0x80.
  if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return false;
  at += static_cast<std::size_t>(extra) + 1;
  return true;
}

bool isControl(std::uint32_t point) {
  // U+2028 and U+2029 are the line and paragraph separators, which also break lines.
  return point < 0x20 || (point >= 0x7F && point <= 0x9F) || point == 0x2028 || point == 0x2029;
}

}  // namespace

bool isDisplayName(std::string_view name, std::size_t maxCharacters) {
  std::size_t characters = 0;
  for (std::size_t at = 0; at < name.size();) {
    std::uint32_t point = 0;
    if (!nextCodePoint(name, at, point) || isControl(point)) return false;
    // Counts code points, not bytes, so a letter plus a combining accent counts as two.
    if (++characters > maxCharacters) return false;
  }
  return characters > 0;
}

}  // namespace ludo::server
