// MatchLog: writes a match as JSON Lines — a start header, then rolls, moves, captures,
// joints, turns, finishes and the end — so any match can be checked or replayed.
// Used by the kernel match runner (`ludo sim --log`) and by the match components
// (`ludo --headless --log`), which add game time to every line. Standard library only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/BoardLayout.h"
#include "rules/RuleMode.h"

namespace ludo::rules {

struct MatchLogHeader {
  RuleMode mode = RuleMode::Classic;
  std::vector<int> seats;  // roster indices in play; every later line uses them
  // The player id of each entry of `seats` (account ids online, bot and local
  // names offline), so two devices' logs can be compared seat by seat. Empty
  // for kernel-only matches, which have no players: the field is left out.
  std::vector<std::string> players;
  std::vector<int> boardSeats;  // board seat of each entry of `seats`, for the offsets
  std::vector<int> bots;        // roster indices played by bots
  std::string botScript;        // the bot moves text the bots play from
};

class MatchLog {
 public:
  // Lines are appended to `out`, each ending in '\n'; the owner decides when to write them.
  explicit MatchLog(std::string& out) : out_(&out) {}

  void setMatch(int matchNumber) { match_ = matchNumber; }
  int match() const { return match_; }

  // `time`: game seconds since the match scene started; absent for kernel-only matches.
  void start(const MatchLogHeader& header, const BoardLayout& layout, std::optional<double> time = {});
  void roll(int seat, int value, std::optional<double> time = {});
  void move(int seat, int pawn, int from, int to, std::optional<double> time = {});
  void capture(int seat, int pawn, std::optional<double> time = {});
  enum class Joint { Formed, Dissolved };
  void joint(int seat, int pawnA, int pawnB, Joint change, std::optional<double> time = {});
  void turn(int seat, std::optional<double> time = {});
  void finish(int seat, std::optional<double> time = {});
  enum class EndReason {
    Finished,   // one seat or none is left playing
    Stalled,    // no pawn of any seat still playing could ever move again
    RollLimit,  // a kernel-only match hit its roll limit (a dice script can cycle forever)
  };
  void end(EndReason reason, std::optional<double> time = {});

 private:
  void open(std::string_view type);
  void field(std::string_view key, int value);
  void close(std::optional<double> time);

  std::string* out_;
  int match_ = 0;
};

// Appends `text` as a JSON string literal (quotes and escapes included).
void appendJsonString(std::string& out, std::string_view text);

}  // namespace ludo::rules
