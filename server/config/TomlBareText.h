// A check of the settings file's text outside its strings and comments, made
// before toml++ reads it. TOML allows only ASCII there, and the toml++ of the
// distribution takes some non-ASCII characters in those places for
// impossible (undefined behaviour) instead of refusing them. Used by the
// settings reader.
#pragma once

#include <optional>
#include <string_view>

namespace ludo::server {

// The line (from 1) of the first non-ASCII byte outside a string and a
// comment, or nothing when there is none.
std::optional<int> firstNonAsciiBareLine(std::string_view toml);

}  // namespace ludo::server
