// `trimmed(text)`: the text without the spaces, tabs and line ends around it,
// as the services read typed fields, header values and the secret file.
// Standard library only.
#pragma once

#include <string>
#include <string_view>

namespace ludo::server {

[[nodiscard]] inline std::string trimmed(std::string_view text) {
  constexpr std::string_view kBlank = " \t\r\n";
  const auto first = text.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(kBlank);
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace ludo::server
