// One betting table as the menus keep it: kind, entry fee, prize and the id
// sent back to the game API. Built from the table answer by the REST layer,
// held by the session state as the current bet and by the menu's lists.
// Depends on nothing.
#pragma once

namespace ludo {

enum class BettingType { TwoPlayer = 0, FourPlayer = 1 };

struct Betting {
  BettingType bettingType = BettingType::TwoPlayer;
  int bettingValue = 0;   // entry fee in coins
  int winningAmount = 0;  // prize of the first finisher
  int id = 0;             // table id, sent back as "GameMode="

  bool operator==(const Betting&) const = default;
};

}  // namespace ludo
