// Entry fees, match tickets and results over HTTPS: a fee only when the
// balance covers it, one result per ticket, the prize only for a win, and
// every balance equal to its ledger.
#include <gtest/gtest.h>

#include "server/store/Store.h"
#include "tests/server/rest/BackendHarness.h"

namespace ludo::server::testing {
namespace {

using nlohmann::json;

// Gives each test a fresh backend and one signed-up player, with helpers that send a fee or a
// result and return the first entry of the reply.
class MatchMoney : public ::testing::Test {
 protected:
  MatchMoney() : h(config()) { authorization = h.signUp("9876543210", "Asha"); }

  static BackendConfig config() {
    BackendConfig c = BackendConfig::defaults();
    c.initialCoins = 1000;
    // Each table has its part: 1000 coins pay table 1 three times, table 2 is the four-player
    // case, and table 3 costs more than the player owns.
    c.tables = {{1, "Two Player", 300, 570}, {2, "Four Player", 200, 760}, {3, "Two Player", 5000, 9500}};
    return c;
  }
  json fee(int table) {
    return h.game("Ludo/DetectUserCoin?GameMode=" + std::to_string(table), authorization).json()["result_push"][0];
  }
  json result(int table, int won) {
    // Moves the virtual clock before every result, so no test really waits.
    h.advance(std::chrono::seconds(config().minMatchSeconds));  // as long as a real match lasts
    return h
        .game("Ludo/UpdatePlayerStats?GameMode=" + std::to_string(table) + "&GameStats=" + std::to_string(won),
              authorization)
        .json()["result_push"][0];
  }
  json profile() { return h.game("Ludo/GetUserData", authorization).json()["result_push"][0]; }
  void expectLedgerMatchesBalances() {
    const auto mismatches = balanceMismatches(h.services().store());
    // An assertion in a helper leaves only the helper, which is enough to protect the dereference
    // below.
    ASSERT_TRUE(mismatches);
    EXPECT_TRUE(mismatches->empty());
  }

  BackendHarness h;
  std::string authorization;
};

TEST_F(MatchMoney, AFeeIsTakenAndAWinPaysThePrizeOnce) {
  const json taken = fee(1);
  EXPECT_EQ(taken["status"], "True");
  // 1000 - 300 leaves 700, and the win below adds 570 to make 1270.
  EXPECT_EQ(taken["current_coin_balance"], 700);
  EXPECT_FALSE(taken["name"].get<std::string>().empty());
  EXPECT_FALSE(taken["name3"].get<std::string>().empty());

  const json won = result(1, 1);
  // Results answer in capitals and fees in mixed case, and the comparison is exact, so the two
  // spellings are not interchangeable.
  EXPECT_EQ(won["status"], "TRUE");
  EXPECT_EQ(won["coins"], 1270);
  EXPECT_EQ(won["winammont"], 570);
  EXPECT_EQ(won["game_played_count"], 1);
  EXPECT_EQ(won["two_player_count"], 1);
  EXPECT_EQ(won["four_player_count"], 0);

  const json again = result(1, 1);
  EXPECT_EQ(again["status"], "FALSE") << "the ticket is settled";
  EXPECT_EQ(again["coins"], 1270);
  EXPECT_EQ(profile()["coins"], 1270);
  expectLedgerMatchesBalances();
}

TEST_F(MatchMoney, ALossCountsTheGameButPaysNothing) {
  fee(2);
  const json lost = result(2, 0);
  EXPECT_EQ(lost["status"], "TRUE");
  EXPECT_EQ(lost["coins"], 800);
  EXPECT_EQ(lost["game_played_count"], 1);
  // The game count rose to 1, but this counter stays at 0 because the four-player match was lost.
  EXPECT_EQ(lost["four_player_count"], 0);
  fee(2);
  EXPECT_EQ(result(2, 1)["four_player_count"], 1) << "a four-player win counts as one";
  expectLedgerMatchesBalances();
}

TEST_F(MatchMoney, AFeeAboveTheBalanceIsRefusedAndOpensNoTicket) {
  const json refused = fee(3);
  EXPECT_EQ(refused["status"], "False");
  EXPECT_EQ(refused["current_coin_balance"], 1000);
  EXPECT_FALSE(refused["message"].get<std::string>().empty());
  EXPECT_EQ(result(3, 1)["status"], "FALSE") << "a refused fee gives no ticket to win";
  EXPECT_EQ(profile()["coins"], 1000);
}

TEST_F(MatchMoney, AResultNeedsAnOpenTicketOfThatTable) {
  EXPECT_EQ(result(1, 1)["status"], "FALSE");
  fee(2);
  // The refusal must also leave the table 2 ticket open, since the next line still settles it.
  EXPECT_EQ(result(1, 1)["status"], "FALSE") << "the ticket is for table 2";
  EXPECT_EQ(result(2, 1)["status"], "TRUE");
  EXPECT_EQ(profile()["coins"], 1000 - 200 + 760);
}

// Three fees take 1000 down to 100 and leave three open tickets; the fourth fee is refused. A win,
// a loss and a win then give 670, 670 and 1240, and a fourth result finds no ticket left.
TEST_F(MatchMoney, TicketsSettleOneByOneInTheOrderTheyWereOpened) {
  fee(1);
  fee(1);
  EXPECT_EQ(profile()["coins"], 400);
  EXPECT_EQ(fee(1)["status"], "True");
  EXPECT_EQ(fee(1)["status"], "False") << "100 coins do not cover 300";
  EXPECT_EQ(result(1, 1)["coins"], 670);
  EXPECT_EQ(result(1, 0)["coins"], 670);
  EXPECT_EQ(result(1, 1)["coins"], 1240);
  EXPECT_EQ(result(1, 1)["status"], "FALSE");
  expectLedgerMatchesBalances();
}

TEST_F(MatchMoney, MalformedQueriesAreRefusedWithoutChangingAnything) {
  // The values are missing, empty, fractional, not a number or out of range. The escape %31
  // decodes to 1, so that query reads "1x".
  const char* targets[] = {
      "Ludo/DetectUserCoin",
      "Ludo/DetectUserCoin?GameMode=",
      "Ludo/DetectUserCoin?GameMode=1.5",
      "Ludo/DetectUserCoin?GameMode=%31x",
      "Ludo/UpdatePlayerStats?GameMode=1",
      "Ludo/UpdatePlayerStats?GameMode=1&GameStats=2",
      "Ludo/UpdatePlayerStats?GameMode=1&GameStats=-1",
  };
  for (const char* target : targets) EXPECT_EQ(h.game(target, authorization).status, 400) << target;
  // A well-formed number without a table gets an ordinary reply with a refusal in it, not status
  // 400.
  EXPECT_EQ(fee(99)["status"], "False") << "no table has id 99";
  // The untouched 1000 coins show that none of the requests above took a fee.
  EXPECT_EQ(profile()["coins"], 1000);
}

}  // namespace
}  // namespace ludo::server::testing
