// The in-match reconnection on the real room core: devices of a four-seat
// match lose their room connection at random moments, the match's watch
// reconnects and rejoins, and every device ends the match with the same board
// and the same places. A few seeded matches; the long run of many is the soak.
#include <gtest/gtest.h>

#include "tests/online/DroppingMatch.h"

namespace ludo {
namespace {

TEST(InMatchReconnection, DevicesThatLoseTheRoomMidMatchRejoinAndEveryBoardEndsTheSame) {
  int drops = 0;
  for (uint64_t seed = 1; seed <= 3; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    test::DroppingMatchOptions options;
    options.seed = seed;
    options.dropsPerMinute = 6;
    const auto result = test::playDroppingMatch(options);
    EXPECT_EQ(result.failure, "");
    for (const auto& board : result.boards) EXPECT_EQ(board, result.boards.front());
    drops += result.drops;
  }
  EXPECT_GT(drops, 0) << "the matches must lose some connections to show anything";
}

// A network fault on the service's side takes every device of the match out
// of the room at the same moment. The room must keep their places while they
// come back, or every device waits for a room that is gone. In seed 2 a tap on
// the die lands on the leave button of the connection wait that came up just
// then; the autoplayer must answer the quit question, or its seat never plays.
TEST(InMatchReconnection, EveryDeviceLosingTheRoomAtTheSameMomentRejoinsAndTheMatchEnds) {
  int drops = 0;
  for (uint64_t seed : {1, 2}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    test::DroppingMatchOptions options;
    options.seed = seed;
    options.dropsPerMinute = 2;
    options.everyDeviceAtOnce = true;
    options.maxGameSeconds = 900;
    const auto result = test::playDroppingMatch(options);
    EXPECT_EQ(result.failure, "");
    drops += result.drops;
  }
  EXPECT_GT(drops, 0);
}

// Far more cuts than any network makes, a device often out while its moves
// and board are replayed. Seed 22 once stalled: a device got its own board
// back after a rejoin, older than the move it had made meanwhile, and undid
// that move. Seed 78 once ended on another board on one device: two moves of
// one pawn replayed in the same frame left it listed on the field it had
// passed, and a later arrival there captured it on that device alone.
TEST(InMatchReconnection, AtSixtyCutsAMinuteEveryDeviceRejoinsAndEveryBoardEndsTheSame) {
  for (uint64_t seed : {22, 78}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    test::DroppingMatchOptions options;
    options.seed = seed;
    options.dropsPerMinute = 60;
    options.maxGameSeconds = 900;
    const auto result = test::playDroppingMatch(options);
    EXPECT_EQ(result.failure, "");
    for (const auto& board : result.boards) EXPECT_EQ(board, result.boards.front());
  }
}

// Seed 125 plays to a board where the last move leaves nothing that could
// ever move again. The other devices notice it when their die shows the roll
// of that move; the mover's device must end the match too, or it waits for a
// next roll that nobody makes.
TEST(InMatchReconnection, AMatchThatStallsAfterAMoveEndsOnEveryDeviceTheMoversToo) {
  test::DroppingMatchOptions options;
  options.seed = 125;
  options.dropsPerMinute = 0;
  options.maxGameSeconds = 900;
  const auto result = test::playDroppingMatch(options);
  EXPECT_EQ(result.failure, "");
  ASSERT_FALSE(result.boards.empty());
  EXPECT_NE(result.boards.front().find("50,50,50,50"), std::string::npos) << result.boards.front();
}

// Seed 836 ends with one seat left whose pawns can never move. Its device
// places it last and says so; another device, which learns of the third
// finish while that seat's last move still walks there, must not call the
// board stalled when the walk ends and leave the last seat unplaced.
TEST(InMatchReconnection, TheLastSeatLeftIsPlacedOnEveryDeviceEvenWhenItCanNeverMove) {
  test::DroppingMatchOptions options;
  options.seed = 836;
  options.dropsPerMinute = 0;
  options.maxGameSeconds = 900;
  const auto result = test::playDroppingMatch(options);
  EXPECT_EQ(result.failure, "");
  for (const auto& board : result.boards) EXPECT_EQ(board, result.boards.front());
}

}  // namespace
}  // namespace ludo
