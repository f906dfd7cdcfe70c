// Online matches between separate processes over loopback: a ludo-server and
// headless `ludo` clients that find each other through matchmaking or a
// private room's code, play to the result window and agree on every roll,
// move, capture, joint and finish; a public table's entry fee and prize move
// the players' coins on the server.
#include <gtest/gtest.h>

#include <regex>

#include "tests/e2e/MatchMoney.h"
#include "tests/e2e/OnlineChecks.h"
#include "tests/e2e/PublicTablePair.h"
#include "tests/e2e/ServerLedger.h"

namespace ludo::e2e {
namespace {

// The ledger rows of `reason` written between two readings.
std::vector<std::int64_t> newRows(const ServerPlayer& before, const ServerPlayer& after, const std::string& reason) {
  const auto rows = [&reason](const ServerPlayer& player) {
    const auto found = player.deltasByReason.find(reason);
    return found == player.deltasByReason.end() ? std::vector<std::int64_t>{} : found->second;
  };
  const auto earlier = rows(before);
  auto later = rows(after);
  later.erase(later.begin(), later.begin() + static_cast<std::ptrdiff_t>(std::min(earlier.size(), later.size())));
  return later;
}

TEST(OnlineMatch, TwoProcessesMeetAtAPublicTableAndPlayToTheResultAgreeingSeatBySeatAndTheStakeMovesOnTheServer) {
  PublicTablePair pair;
  ASSERT_NO_FATAL_FAILURE(comeToAPublicTable(pair, quickMatch({"--online", "2"}), "Joined room"));
  ClientProcess& a = *pair.a;
  ClientProcess& b = *pair.b;
  const auto& before = pair.before;
  expectBothFinish(a, b);
  expectSameCourse(a, b);
  const auto header = readLog(a.logPath()).front();
  EXPECT_EQ(header["players"].size(), 2u);
  EXPECT_EQ(header["players"], readLog(b.logPath()).front()["players"]);

  const auto [fee, prize] = tableStake(a.process().output());
  ASSERT_GT(fee, 0) << a.process().output().substr(0, 4000);
  EXPECT_EQ(tableStake(b.process().output()), std::make_pair(fee, prize));
  ASSERT_NE(wonOn(a), wonOn(b)) << "one of the two won";
  const auto after = readServerPlayers(pair.folder.path() / "server");
  ASSERT_EQ(after.size(), 2u);
  const bool won[] = {wonOn(a), wonOn(b)};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i == 0 ? "a" : "b");
    EXPECT_EQ(after[i].coins, after[i].ledgerSum);
    EXPECT_EQ(after[i].coins - before[i].coins, won[i] ? prize - fee : -fee);
    // The match added one fee row and, for the winner, one prize row.
    EXPECT_EQ(newRows(before[i], after[i], "entry-fee"), std::vector<std::int64_t>{-fee});
    EXPECT_EQ(newRows(before[i], after[i], "prize"),
              won[i] ? std::vector<std::int64_t>{prize} : std::vector<std::int64_t>{});
  }
}

TEST(OnlineMatch, APrivateRoomIsCreatedByOneAndJoinedByCodeByTheOther) {
  TempFolder folder;
  ServerProcess server(folder.path());
  ASSERT_TRUE(server.ok()) << server.output();
  ClientProcess a(folder.path(), "a", server.origin(), quickMatch({"--create-private"}), 3);
  ASSERT_TRUE(a.process().waitForOutput("Private room code: ", seconds(30))) << a.process().output();
  std::smatch code;
  const std::string output = a.process().output();
  ASSERT_TRUE(std::regex_search(output, code, std::regex("Private room code: ([a-z0-9]{8})")));
  ClientProcess b(folder.path(), "b", server.origin(), quickMatch({"--join-private", code[1].str()}), 4);
  expectBothFinish(a, b);
  expectSameCourse(a, b);
}

TEST(OnlineMatch, AloneAtAFourSeatTableTheDeviceFillsTheSeatsWithBotsAfterTheWaitAndPlaysToTheEnd) {
  TempFolder folder;
  ServerProcess server(folder.path());
  ASSERT_TRUE(server.ok()) << server.output();
  // Nobody else takes part, so the clock may run much faster.
  ClientProcess a(folder.path(), "a", server.origin(), quickMatch({"--online", "4"}, "40"), 7);
  const auto exit = a.process().wait(seconds(150));
  ASSERT_TRUE(exit) << a.process().output().substr(0, 4000);
  EXPECT_EQ(*exit, 0) << a.process().output();
  EXPECT_NE(a.process().output().find("\"result_window\":true"), std::string::npos);
  const auto log = readLog(a.logPath());
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front()["bots"].size(), 3u) << log.front().dump();
  EXPECT_EQ(log.back().value("t", ""), "end");
}

}  // namespace
}  // namespace ludo::e2e
