// What the end-to-end money checks read from a client run: the table's fee
// and prize the client chose (its "Table N: fee F, prize P" line) and
// whether the device's own seat finished first (from its match log).
// Header-only; depends on Processes.h.
#pragma once

#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/Processes.h"

namespace ludo::e2e {

inline std::pair<int, int> tableStake(const std::string& output) {
  std::smatch stake;
  if (!std::regex_search(output, stake, std::regex("Table [0-9]+: fee ([0-9]+), prize ([0-9]+)"))) return {0, 0};
  return {std::stoi(stake[1].str()), std::stoi(stake[2].str())};
}

// The device sees its own seat at board seat 0, whose pawns start at track offset 0.
inline bool wonOn(const ClientProcess& client) {
  int me = -1;
  for (const auto& line : readLog(client.logPath())) {
    if (line.value("t", "") == "start") {
      const auto offsets = line.value("offsets", std::vector<int>{});
      for (size_t seat = 0; seat < offsets.size(); ++seat)
        if (offsets[seat] == 0) me = static_cast<int>(seat);
    }
    if (line.value("t", "") == "finish") return me >= 0 && line.value("seat", -1) == me;
  }
  return false;
}

}  // namespace ludo::e2e
