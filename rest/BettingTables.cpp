/*
 * Sorts the rows of a betting answer into the two-player and four-player lists, stopping at the
 * first table row with an unusable number.
 */
#include "rest/BettingTables.h"

#include "core/NumberText.h"

namespace ludo {

BettingTables readBettingTables(const Bet& answer) {
  BettingTables tables;
  for (size_t i = 0; i < answer.result_push.size(); ++i) {
    const BetData& row = answer.result_push[i];
    BettingType kind;
    if (row.bettingtype == "Two Player")
      kind = BettingType::TwoPlayer;
    else if (row.bettingtype == "Four Player")
      kind = BettingType::FourPlayer;
    else
      continue;
    // The kind is checked first, so a skipped row's numbers can't end the reading.
    auto fee = numberToInt(row.bettingvalue);
    if (!fee) {
      tables.complete = false;
      return tables;
    }
    auto prize = numberToInt(row.winningamount);
    if (!prize) {
      tables.complete = false;
      return tables;
    }
    Betting table{kind, *fee, *prize, row.id};
    (kind == BettingType::TwoPlayer ? tables.twoPlayerBetting : tables.fourPlayerBetting).push_back(table);
    // If row 0 is skipped, no later row takes its place.
    if (i == 0) tables.currentBet = table;
  }
  return tables;
}

}  // namespace ludo
