// The local player's statistics as the server last told them (the profile
// fetch and each match result): the player card shows these, with the
// server's balance, rather than the account record's copy, which nothing
// counts up. One per device; unknown until the first answer. Needs a
// current engine::Device.
#pragma once

namespace ludo {

struct ServerStats {
  bool known = false;
  int gamesPlayed = 0;
  int twoPlayerWins = 0;
  int fourPlayerWins = 0;
  int totalEarnings = 0;

  static ServerStats& current();
};

}  // namespace ludo
