/*
 * Converts through text in both directions, so numberToInt accepts exactly what parseInt accepts:
 * 120.0 becomes "120" and then 120, while "120.5" is refused at the point.
 */
#include "core/NumberText.h"

#include <charconv>
#include <cmath>

namespace ludo {

std::string numberText(double value) {
  if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
  // The size limit keeps the cast to long long in range.
  if (value == std::floor(value) && std::fabs(value) < 1e15) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(value));
    return std::string(buffer, end);
  }
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, end);
}

std::optional<int> parseInt(std::string_view text) {
  int value = 0;
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (begin != end && *begin == '+') ++begin;  // from_chars refuses a plus sign
  if (begin == end) return std::nullopt;
  auto [ptr, ec] = std::from_chars(begin, end, value);
  // Overflow shows in `ec`; trailing characters, as in "12a", leave `ptr` short of the end.
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::optional<int> numberToInt(double value) { return parseInt(numberText(value)); }

}  // namespace ludo
