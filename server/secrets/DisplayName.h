// The rule every name shown to other players follows: well-formed UTF-8 of
// 1 to `maxCharacters` characters (code points, not bytes), with no control
// characters, so no NUL, newline or terminal escape reaches another screen
// or a log line. Standard library only.
#pragma once

#include <cstddef>
#include <string_view>

namespace ludo::server {

[[nodiscard]] bool isDisplayName(std::string_view name, std::size_t maxCharacters);

}  // namespace ludo::server
