/*
 * Accepts only text that is entirely a number: "4" gives 4, "4a" and "" give 0.
 */
#include "rest/RequestModels.h"

#include <charconv>

namespace ludo {

int parseClientCode(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return (ec == std::errc() && ptr == end) ? value : 0;
}

}  // namespace ludo
