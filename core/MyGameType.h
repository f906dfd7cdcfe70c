// The table kind of a match; `Private` marks rooms created or joined by code.
// Its enumerator names travel as text in the room property "m" (wire format).
// Used by the session state, the match roster, matchmaking and the setup screens.
#pragma once

#include <optional>
#include <string_view>

namespace ludo {

enum class MyGameType { TwoPlayer = 0, ThreePlayer = 1, FourPlayer = 2, Private = 3 };

// "TwoPlayer", "ThreePlayer", "FourPlayer" or "Private"; "" outside the enumeration.
constexpr std::string_view toString(MyGameType type) {
  switch (type) {
    case MyGameType::TwoPlayer: return "TwoPlayer";
    case MyGameType::ThreePlayer: return "ThreePlayer";
    case MyGameType::FourPlayer: return "FourPlayer";
    case MyGameType::Private: return "Private";
  }
  return "";
}

// The enumerator with exactly that name, or nothing.
constexpr std::optional<MyGameType> parseMyGameType(std::string_view name) {
  for (auto type : {MyGameType::TwoPlayer, MyGameType::ThreePlayer, MyGameType::FourPlayer, MyGameType::Private})
    if (toString(type) == name) return type;
  return std::nullopt;
}

// The public table kind with `seats` places (2 or less two, 3 three, else four), and back.
constexpr MyGameType publicTypeForSeats(int seats) {
  return seats <= 2 ? MyGameType::TwoPlayer : seats == 3 ? MyGameType::ThreePlayer : MyGameType::FourPlayer;
}
constexpr int seatsOf(MyGameType type) {
  return type == MyGameType::TwoPlayer ? 2 : type == MyGameType::ThreePlayer ? 3 : 4;
}

}  // namespace ludo
