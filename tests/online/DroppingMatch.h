// One seeded four-device online match on the real room core (the in-process
// room host, one virtual clock) in which random devices lose their room
// connection and come back through the match's own watch, every seat played
// by the autoplayer through the screen; and what each device's board says at
// the end. Used by the reconnection tests and the long run of many matches.
// Depends on tests/online/InProcessBackend.h, the online manager, the match
// scene and the command line's autoplayer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ludo::test {

struct DroppingMatchOptions {
  uint64_t seed = 1;
  double dropsPerMinute = 3.0;     // of game time, over all devices together
  bool everyDeviceAtOnce = false;  // each cut takes every device in the room, not one at random
  double maxGameSeconds = 1500;    // a match still going after this counts as stuck
};

struct DroppingMatchResult {
  int drops = 0;                    // connections cut while the match ran
  double gameSeconds = 0;           // from the first sign-in to the last result window
  std::string failure;              // empty when the devices met, played to the end and agree
  std::vector<std::string> boards;  // per device: each seat's pawns by player id, then the places
};

DroppingMatchResult playDroppingMatch(const DroppingMatchOptions& options);

}  // namespace ludo::test
