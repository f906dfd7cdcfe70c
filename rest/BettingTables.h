// Turns the betting-table answer into the menu's two table lists and the table
// that becomes the current bet. Used by APIManager and APIManager_RMG.
// Depends on rest/AnswerModels and core/Betting.
#pragma once

#include <optional>
#include <vector>

#include "core/Betting.h"
#include "rest/AnswerModels.h"

namespace ludo {

struct BettingTables {
  std::vector<Betting> twoPlayerBetting;   // "Two Player" rows in answer order
  std::vector<Betting> fourPlayerBetting;  // "Four Player" rows in answer order
  std::optional<Betting> currentBet;       // row 0 of the answer, when it is a table
  bool complete = true;                    // false: reading stopped at a row whose fee or prize isn't whole
};

// Rows of another kind are skipped. A fee or prize that isn't a whole int ends
// the reading at that row; the rows before it stay (the menu keeps them).
[[nodiscard]] BettingTables readBettingTables(const Bet& answer);

}  // namespace ludo
