// Reads the target of an HTTP request ("/api/Ludo/DetectUserCoin?GameMode=3")
// into its path and its decoded query pairs, and reads the strict decimal
// integers the REST API takes. The REST service's request parser; fuzzed.
// Standard library only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ludo::server {

struct RequestTarget {
  std::string path;                                        // percent-decoded, without the query
  std::vector<std::pair<std::string, std::string>> query;  // decoded, in order

  // The first value of `name` (names compare without regard to letter case,
  // as the game's web API always did); nullopt when absent.
  std::optional<std::string> param(std::string_view name) const;
};

// Nullopt for a target that is not a path ("*", a full URL, control bytes, bad
// percent escapes, more than 4 KiB).
std::optional<RequestTarget> parseRequestTarget(std::string_view target);

// "-12" and "7" but not "", "+1", " 7", "1.0", "0x1" or values beyond 64 bits.
std::optional<std::int64_t> parseStrictInteger(std::string_view text);

// True when both texts are equal ignoring ASCII letter case.
bool equalsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace ludo::server
