// KernelMatch: plays one whole match on the rules kernel alone, turn by turn, exactly
// as the match components would (same rolls, same choices, same bot-script walk), but
// without time. Used by `ludo sim`, the consistency test and the kernel benchmarks.
// Depends on the rest of rules/ only.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "rules/BoardState.h"
#include "rules/BotScript.h"
#include "rules/MatchLog.h"
#include "rules/RuleMode.h"

namespace ludo::rules {

enum class SeatKind { Bot, Human };

// Where bots take their dice: the shared script (as in every real match) or the
// roll source (for fairness runs with independent uniform dice).
enum class BotDice { Script, Source };

struct KernelSeat {
  int boardSeat = 0;  // which path (0 = the bottom seat)
  SeatKind kind = SeatKind::Bot;
};

struct KernelMatchSetup {
  const BoardLayout* layout = &BoardLayout::standard();
  RuleMode mode = RuleMode::Classic;
  std::vector<KernelSeat> seats;  // roster order; seat 0 moves first
  BotScript script;               // what bots play from
  std::string scriptText;         // the same script as text, for the log header
  BotDice botDice = BotDice::Script;
  std::function<int(int seat)> rollSource;  // humans' rolls (and bots' with BotDice::Source)
  int rollLimit = 20000;                    // a periodic script can make a match cycle forever

  // Optional: play on from this position instead of all pawns in their yards (its seats
  // must match `seats`), with these seats already allowed into their home columns.
  std::optional<BoardState> initialBoard;
  std::array<bool, BoardState::kMaxSeats> initialCanEnterHome{};
  // Optional: called after every move has fully arrived, to watch the board.
  std::function<void(const BoardState&)> afterMove;
};

struct KernelMatchResult {
  std::vector<int> finishOrder;  // seats in the order they finished; index 0 = first place
  MatchLog::EndReason endReason = MatchLog::EndReason::Finished;
  int rolls = 0;
  int moves = 0;     // chosen moves (a joint moving counts once)
  int captures = 0;  // pawns sent to their yard by captures
  int turns = 0;
  int botCounter = 0;  // where the bot script stood at the end
};

// Plays the match; writes every line to `log` when given (with `matchNumber` as "m").
KernelMatchResult playKernelMatch(const KernelMatchSetup& setup, MatchLog* log = nullptr, int matchNumber = 0);

}  // namespace ludo::rules
