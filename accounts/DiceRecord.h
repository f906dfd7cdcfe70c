// DiceRecord: how often each face came up for a player on this device, over
// all their matches, kept in the preference store beside the player's other
// local data, and the plain-words verdict of a chi-square test of those
// counts against a fair die. The match adds each shown face; the player-info
// window reads it. Depends on the engine's Prefs.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace ludo {

namespace engine {
class Prefs;
}

using DiceCounts = std::array<int64_t, 6>;  // faces 1..6

struct DiceRecord {
  // The record of the player on this device's own seat, whatever its id.
  static inline const std::string kLocalPlayer = "me";
  static constexpr int64_t kFewestRolls = 30;  // below this the test says too little

  // Adds one roll of `face` (1..6; anything else is ignored) for `playerId`.
  static void add(engine::Prefs& prefs, const std::string& playerId, int face);
  // The preference key that holds the counts of `playerId`.
  static std::string storageKey(const std::string& playerId);
  // The counts kept for `playerId`; zeros when none are kept or the stored text is damaged.
  static DiceCounts counts(const engine::Prefs& prefs, const std::string& playerId);

  // Pearson's chi-square statistic of `counts` against six equal faces (0 for no rolls).
  static double chiSquare(const DiceCounts& counts);
  // "looks fair", "unusual" (above the 1% critical value for 5 degrees of
  // freedom, 15.086), or "too few rolls to tell" below kFewestRolls.
  static std::string verdict(const DiceCounts& counts);
};

}  // namespace ludo
