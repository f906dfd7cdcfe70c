// Whole matches through the client with --autoplay, headless: every kind of
// offline and pass-and-play match in every rule set reaches the result
// window, places seats as the match rules say, and leaving asks for the menu,
// which ends the run cleanly while there is none.
#include <gtest/gtest.h>

#include <set>

#include "tests/desktop/MatchClient.h"

namespace ludo::testing {
namespace {

struct MatchCase {
  const char* mode;
  int bots;   // offline against bots, or
  int seats;  // pass-and-play seats
};

TEST(AutoplayedMatch, EveryKindOfMatchReachesTheResultAndLeavesForTheMenu) {
  std::vector<MatchCase> cases;
  for (const char* mode : {"Classic", "Master", "Quick"}) {
    for (int bots = 1; bots <= 3; ++bots) cases.push_back({mode, bots, 0});
    for (int seats = 2; seats <= 4; ++seats) cases.push_back({mode, 0, seats});
  }
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + (c.bots ? " against bots: " + std::to_string(c.bots)
                                               : " pass-and-play seats: " + std::to_string(c.seats)));
    ClientRun run;
    run.match.offlineBots = c.bots;
    run.match.localSeats = c.seats;
    run.match.mode = c.mode;
    run.match.autoplay = true;
    run.seed = 11;
    run.seconds = 4 * 3600;
    run.speed = 3;
    run.picture = false;
    MatchClient client(run);
    EXPECT_EQ(client.exitCode(), 0);
    const MatchRecord& record = client.run().record();
    EXPECT_TRUE(record.resultWindowOpened);
    EXPECT_EQ(client.device().scenes().activeScene(), "MenuScene") << "autoplay leaves from the result window";
    const int seats = c.bots ? c.bots + 1 : c.seats;
    // Nobody is placed twice, and at least one seat is left unplaced.
    EXPECT_EQ(std::set<std::string>(record.finishOrder.begin(), record.finishOrder.end()).size(),
              record.finishOrder.size());
    EXPECT_LT(static_cast<int>(record.finishOrder.size()), seats);
    // Against bots the match ends with the first finish (bots stop
    // counting then); a match that can never go on ends with nobody placed.
    if (c.bots) { EXPECT_LE(record.finishOrder.size(), 1u); }
  }
}

}  // namespace
}  // namespace ludo::testing
