// Claimed wins against the real backend on loopback: the fee-and-win loop
// that once minted coins, the minimum match time, the caps on wins no other
// player confirms, confirmation by the losers of the same match, and the
// operator's list of flagged players.
#include <gtest/gtest.h>

#include "server/store/Store.h"
#include "tests/server/rest/BackendHarness.h"
#include "tests/support/CommandOutput.h"

namespace ludo::server::testing {
namespace {

using nlohmann::json;

class ClaimedWins : public ::testing::Test {
 protected:
  ClaimedWins() : h(config()) {
    asha = h.signUp("9876543210", "Asha");
    ben = h.signUp("9876543211", "Ben");
  }

  static BackendConfig config() {
    BackendConfig c = BackendConfig::defaults();
    c.initialCoins = 100'000;
    c.tables = {{1, "Two Player", 100, 190}, {2, "Four Player", 100, 380}};
    c.minMatchSeconds = 60;
    c.unconfirmedWinsPerHour = 2;
    c.unconfirmedWinsPerDay = 3;
    c.matchPairingSeconds = 30;
    return c;
  }
  json fee(const std::string& who, int table) {
    return h.game("Ludo/DetectUserCoin?GameMode=" + std::to_string(table), who).json()["result_push"][0];
  }
  json result(const std::string& who, int table, int won) {
    return h.game("Ludo/UpdatePlayerStats?GameMode=" + std::to_string(table) + "&GameStats=" + std::to_string(won), who)
        .json()["result_push"][0];
  }
  std::int64_t coins(const std::string& who) {
    return h.game("Ludo/GetUserData", who).json()["result_push"][0]["coins"].get<std::int64_t>();
  }
  std::vector<SuspiciousClaims> flagged() {
    std::vector<SuspiciousClaims> rows;
    EXPECT_EQ(h.services().store().transact(TxKind::Read,
                                            [&](StoreTx& tx) {
                                              rows = tx.suspiciousClaims();
                                              return true;
                                            }),
              TxOutcome::Committed);
    return rows;
  }
  void expectBalancesEqualLedgers() {
    const auto mismatches = balanceMismatches(h.services().store());
    ASSERT_TRUE(mismatches);
    EXPECT_TRUE(mismatches->empty());
  }

  BackendHarness h;
  std::string asha, ben;
};

TEST_F(ClaimedWins, TheFeeAndWinLoopNoLongerMintsCoins) {
  // The attack as it was run: fee, then a won result at once, over and over.
  const std::int64_t start = coins(asha);
  for (int i = 0; i < 50; ++i) {
    fee(asha, 1);
    const json claim = result(asha, 1, 1);
    EXPECT_EQ(claim["status"], "FALSE") << i;
  }
  EXPECT_EQ(coins(asha), start - 50 * 100) << "every fee was taken, no prize paid";
  const auto rows = flagged();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].tooEarly, 50);
  EXPECT_EQ(rows[0].phone, "9876543210");

  // Run slowly, as long as a match lasts, the same loop pays only up to the cap.
  int paid = 0;
  for (int i = 0; i < 10; ++i) {
    fee(asha, 2);
    h.advance(std::chrono::seconds(61));
    paid += result(asha, 2, 1)["status"] == "TRUE";
  }
  EXPECT_EQ(paid, 2) << "the hourly cap of unconfirmed wins";
  EXPECT_EQ(flagged()[0].overCap, 8);
  expectBalancesEqualLedgers();
}

TEST_F(ClaimedWins, CapsPerHourAndPerDayCountOnlyUnconfirmedWinsOfOneTable) {
  const auto soloWin = [&](int table) {
    fee(asha, table);
    h.advance(std::chrono::seconds(61));
    return result(asha, table, 1)["status"] == "TRUE";
  };
  EXPECT_TRUE(soloWin(1));
  EXPECT_TRUE(soloWin(1));
  fee(asha, 1);
  h.advance(std::chrono::seconds(61));
  const json refused = result(asha, 1, 1);
  EXPECT_EQ(refused["status"], "FALSE");
  EXPECT_NE(refused["message"].get<std::string>().find("confirmed"), std::string::npos);
  EXPECT_TRUE(soloWin(2)) << "another table has caps of its own";

  h.advance(std::chrono::hours(1));
  EXPECT_EQ(result(asha, 1, 1)["status"], "TRUE") << "the refused claim's ticket stayed open";
  EXPECT_FALSE(soloWin(1)) << "three unconfirmed wins today: the daily cap";
  h.advance(std::chrono::hours(24));
  EXPECT_TRUE(soloWin(1));
  expectBalancesEqualLedgers();
}

TEST_F(ClaimedWins, AWinTheOtherPlayersReportAlikeIsConfirmedAndUncapped) {
  // Ten two-player matches: Asha wins, Ben reports his loss, in either order.
  for (int i = 0; i < 10; ++i) {
    fee(asha, 1);
    fee(ben, 1);
    h.advance(std::chrono::seconds(90));
    if (i % 2 == 0) {
      EXPECT_EQ(result(asha, 1, 1)["status"], "TRUE") << i;
      EXPECT_EQ(result(ben, 1, 0)["status"], "TRUE") << i;
    } else {
      EXPECT_EQ(result(ben, 1, 0)["status"], "TRUE") << i;
      EXPECT_EQ(result(asha, 1, 1)["status"], "TRUE") << i;
    }
  }
  EXPECT_TRUE(flagged().empty());

  // Both claim the same match: neither is confirmed, so both count against the caps.
  for (int i = 0; i < 2; ++i) {
    fee(asha, 1);
    fee(ben, 1);
    h.advance(std::chrono::seconds(90));
    EXPECT_EQ(result(asha, 1, 1)["status"], "TRUE");
    EXPECT_EQ(result(ben, 1, 1)["status"], "TRUE");
  }
  fee(asha, 1);
  fee(ben, 1);
  h.advance(std::chrono::seconds(90));
  EXPECT_EQ(result(asha, 1, 1)["status"], "FALSE");
  EXPECT_EQ(result(ben, 1, 1)["status"], "FALSE");

  // A loss confirms one win only, and a four-player win needs three losers.
  const std::string chen = h.signUp("9876543212", "Chen");
  h.advance(std::chrono::hours(2));
  for (const std::string& who : {asha, ben, chen}) fee(who, 2);
  h.advance(std::chrono::seconds(90));
  result(ben, 2, 0);
  result(chen, 2, 0);
  EXPECT_EQ(result(asha, 2, 1)["status"], "TRUE");
  std::int64_t confirmed = -1;
  h.services().store().transact(TxKind::Read, [&](StoreTx& tx) {
    confirmed = tx.unconfirmedWinsSince(1, 2, 0);
    return true;
  });
  EXPECT_EQ(confirmed, 1) << "two losers do not confirm a four-player win";
  expectBalancesEqualLedgers();
}

TEST_F(ClaimedWins, TheOperatorListsFlaggedPlayersWithTheServerProgram) {
  fee(ben, 1);
  result(ben, 1, 1);
  const std::string command =
      std::string(LUDO_SERVER_PROGRAM) + " --suspicious-claims --data '" + h.dataDir().string() + "/data' 2>&1";
  const std::string out = ludo::testing::outputOf(command).text;
  EXPECT_NE(out.find("\t1\t0\t"), std::string::npos) << out;
  EXPECT_NE(out.find("9876543211\tBen"), std::string::npos) << out;
}

}  // namespace
}  // namespace ludo::server::testing
