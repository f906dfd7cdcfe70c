/*
 * Walks the text once, stepping whole over comments and quoted strings, so the non-ASCII test sees
 * only bare bytes. Newlines are counted on each path that passes one.
 */
#include "server/config/TomlBareText.h"

namespace ludo::server {

std::optional<int> firstNonAsciiBareLine(std::string_view text) {
  int line = 1;
  size_t at = 0;
  const auto startsHere = [&](std::string_view s) { return text.substr(at, s.size()) == s; };
  while (at < text.size()) {
    const char c = text[at];
    if (c == '\n') {
      ++line;
      ++at;
    } else if (c == '#') {
      while (at < text.size() && text[at] != '\n') ++at;
    } else if (c == '"' || c == '\'') {
      // A basic string ("..."; escapes) or a literal one ('...'), each also
      // on several lines between three quotes.
      const std::string_view close =
          c == '"' ? (startsHere("\"\"\"") ? "\"\"\"" : "\"") : (startsHere("'''") ? "'''" : "'");
      const bool multiLine = close.size() == 3;
      at += close.size();
      while (at < text.size() && !startsHere(close)) {
        if (text[at] == '\n') {
          // A one-line string left open ends here; the newline stays unread for the outer loop to
          // count.
          if (!multiLine) break;
          ++line;
        } else if (c == '"' && text[at] == '\\' && at + 1 < text.size()) {
          // The escape skips two bytes, so an escaped newline must be counted now.
          if (text[at + 1] == '\n') ++line;
          ++at;
        }
        ++at;
      }
      // Steps over the closing quotes, if the string has them.
      if (at < text.size() && text[at] != '\n') at += close.size();
    } else if (static_cast<unsigned char>(c) >= 0x80) {
      return line;
    } else {
      ++at;
    }
  }
  return std::nullopt;
}

}  // namespace ludo::server
