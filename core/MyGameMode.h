// The rule set of a match. Its enumerator names travel as text in the room
// property "m", so their spelling is part of the wire format.
// Used by the session state, the rules, matchmaking and the setup screens.
#pragma once

#include <optional>
#include <string_view>

namespace ludo {

enum class MyGameMode { Classic = 0, Master = 1, Quick = 2 };

// "Classic", "Master" or "Quick"; "" for a value outside the enumeration.
constexpr std::string_view toString(MyGameMode mode) {
  switch (mode) {
    case MyGameMode::Classic: return "Classic";
    case MyGameMode::Master: return "Master";
    case MyGameMode::Quick: return "Quick";
  }
  return "";
}

// The enumerator with exactly that name, or nothing.
constexpr std::optional<MyGameMode> parseMyGameMode(std::string_view name) {
  for (auto mode : {MyGameMode::Classic, MyGameMode::Master, MyGameMode::Quick})
    if (toString(mode) == name) return mode;
  return std::nullopt;
}

}  // namespace ludo
