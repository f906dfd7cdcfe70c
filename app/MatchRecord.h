// MatchRecord: what a command-line run saw of its match, kept up to date
// every frame by MatchRunWatch so it survives the match scene (leaving
// destroys it); the run's JSON summary reports it. Standard library only.
#pragma once

#include <string>
#include <vector>

namespace ludo {

struct MatchRecord {
  bool resultWindowOpened = false;
  double resultWindowOpenedAt = -1;      // game seconds
  std::vector<std::string> finishOrder;  // seat ids, first place first
  std::vector<int> finishSeats;          // roster indices, same order
};

}  // namespace ludo
