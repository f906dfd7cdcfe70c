// MatchReplay: plays the matches of a match log again on the rules kernel — same rule
// set, seats, bot script, and the people's rolls as logged — and compares the kernel's
// lines with the logged ones (game time aside). So any logged match, from `ludo sim` or
// from the full game, can be checked against the rules. Used by `ludo sim --replay` and
// the consistency test. Depends on the rules kernel and nlohmann-json.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ludo {

struct ReplayedMatch {
  int match = 0;                         // the log's "m"
  int comparedLines = 0;                 // lines compared (the shorter of the two logs)
  bool consistent = false;               // every compared line agrees and both end alike
  std::string difference;                // the first disagreement, or why the match could not be replayed
  std::vector<std::string> kernelLines;  // what the kernel wrote, without the header
};

// Replays every match of `jsonLines`. Unreadable lines make that match inconsistent.
std::vector<ReplayedMatch> replayMatchLog(std::string_view jsonLines);

}  // namespace ludo
