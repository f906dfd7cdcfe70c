// Real-money matches between separate processes over loopback: two headless
// `ludo --real-money` clients on a ludo-server meet at a public real-money
// table, or at a private one by its 8-digit code, coming as a player comes
// (the sign-in, the menu's way into the real-money menu, its room manager and
// the match scene "GameScene_RMG"), play to the result agreeing seat by seat,
// and the server's balances equal its ledgers.
#include <gtest/gtest.h>

#include <regex>

#include "tests/e2e/MatchMoney.h"
#include "tests/e2e/OnlineChecks.h"
#include "tests/e2e/PublicTablePair.h"
#include "tests/e2e/ServerLedger.h"

namespace ludo::e2e {
namespace {

std::vector<std::string> realMoney(std::vector<std::string> room) {
  room.insert(room.begin(), "--real-money");
  return quickMatch(room);
}

// Both players' money after a match: every balance is its ledger's sum, each
// paid one fee at the table, and only the winner got the prize.
void expectMoneyMoved(const std::vector<ServerPlayer>& before, const std::vector<ServerPlayer>& after, ClientProcess& a,
                      ClientProcess& b) {
  const auto [fee, prize] = tableStake(a.process().output());
  ASSERT_GT(fee, 0) << a.process().output().substr(0, 4000);
  EXPECT_EQ(tableStake(b.process().output()), std::make_pair(fee, prize));
  ASSERT_EQ(after.size(), 2u);
  const bool won[] = {wonOn(a), wonOn(b)};
  ASSERT_NE(won[0], won[1]) << "one of the two won";
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i == 0 ? "a" : "b");
    EXPECT_EQ(after[i].coins, after[i].ledgerSum);
    EXPECT_EQ(after[i].coins - before[i].coins, won[i] ? prize - fee : -fee);
  }
}

TEST(RealMoneyMatch, TwoProcessesMeetAtAPublicRealMoneyTableAndPlayToTheEndWithBalancesEqualToLedgers) {
  PublicTablePair pair;
  ASSERT_NO_FATAL_FAILURE(comeToAPublicTable(pair, realMoney({"--online", "2"}), "Joined real-money room"));
  ClientProcess& a = *pair.a;
  ClientProcess& b = *pair.b;
  expectBothFinish(a, b);
  expectSameCourse(a, b);
  // As a player comes: the sign-in, the menu's "REAL-MONEY TABLES", the real-money menu, its match.
  for (ClientProcess* client : {&a, &b})
    EXPECT_NE(
        client->process().output().find(R"("scenes":["LoginSplash","MenuScene","MenuScene_RMG","GameScene_RMG"])"),
        std::string::npos)
        << client->process().output();
  expectMoneyMoved(pair.before, readServerPlayers(pair.folder.path() / "server"), a, b);
}

TEST(RealMoneyMatch, APrivateRealMoneyTableIsCreatedByOneAndJoinedByItsEightDigitCodeWithBalancesEqualToLedgers) {
  TempFolder folder;
  ServerProcess server(folder.path());
  ASSERT_TRUE(server.ok()) << server.output();
  ASSERT_TRUE(signUp(folder.path(), "a", server.origin(), 3));
  ASSERT_TRUE(signUp(folder.path(), "b", server.origin(), 4));
  const auto before = readServerPlayers(folder.path() / "server");
  ClientProcess a(folder.path(), "a", server.origin(), realMoney({"--create-private"}), 3);
  ASSERT_TRUE(a.process().waitForOutput("Private room code: ", seconds(30))) << a.process().output();
  std::smatch code;
  const std::string output = a.process().output();
  ASSERT_TRUE(std::regex_search(output, code, std::regex("Private room code: ([0-9]{8})\\b"))) << output;
  ClientProcess b(folder.path(), "b", server.origin(), realMoney({"--join-private", code[1].str()}), 4);
  expectBothFinish(a, b);
  expectSameCourse(a, b);
  expectMoneyMoved(before, readServerPlayers(folder.path() / "server"), a, b);
}

}  // namespace
}  // namespace ludo::e2e
