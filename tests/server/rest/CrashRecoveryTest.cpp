// A server killed with SIGKILL in the middle of a stream of entry fees and
// results loses no acknowledged change and leaves every balance equal to its
// ledger; after a restart the same players carry on.
#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include "server/store/SqliteStore.h"
#include "tests/server/rest/CoinStreams.h"

namespace ludo::server::testing {
namespace {

using nlohmann::json;

// Kills a server under load, checks the stored balances and tickets directly in the database, then
// starts a second server on the same data to show that players can go on.
TEST(CrashRecovery, AKilledServerLeavesEveryBalanceEqualToItsLedger) {
  TempDir dir;
  const auto dataDir = dir.path() / "data";
  constexpr int kPlayers = 8;
  CoinStreamPlayers players(kPlayers);
  {
    // Eight players with 200 rounds of two requests could receive 3200 answers. The kill comes
    // after 300, so it falls well inside the streams.
    LudoServerProcess server(dataDir);
    ASSERT_FALSE(server.baseUrl().empty()) << "the server did not start";
    ASSERT_NO_FATAL_FAILURE(signUpStreamPlayers(players, server.baseUrl(), dataDir / "outbox"));
    // Each player alternates fee and result, losing 10 coins per two rounds.
    streamFeesAndResultsUntilAKill(players, {server.baseUrl()}, 200, 300, server);
  }

  {
    std::string error;
    auto store = SqliteStore::open((dataDir / "backend.sqlite").string(), Durability::Full, error);
    ASSERT_TRUE(store) << error;
    const auto mismatches = balanceMismatches(*store);
    // A failed audit must stop the test here, since the next line dereferences the result.
    ASSERT_TRUE(mismatches);
    EXPECT_TRUE(mismatches->empty()) << mismatches->size() << " balances differ from their ledger";
  }

  SQLite::Database db((dataDir / "backend.sqlite").string(), SQLite::OPEN_READONLY);
  for (int p = 0; p < kPlayers; ++p) {
    SCOPED_TRACE(players.phones[p]);
    // Counts all tickets, then those in state 1 as wins and those in state 2 as losses, in the
    // order the check below takes them. A ticket in neither state has a fee but no result.
    SQLite::Statement q(db,
                        "SELECT p.coins, "
                        "(SELECT COUNT(*) FROM tickets t WHERE t.player_id = p.id), "
                        "(SELECT COUNT(*) FROM tickets t WHERE t.player_id = p.id AND t.state = 1), "
                        "(SELECT COUNT(*) FROM tickets t WHERE t.player_id = p.id AND t.state = 2) "
                        "FROM players p WHERE p.phone = ?");
    q.bind(1, players.phones[p]);
    ASSERT_TRUE(q.executeStep());
    expectTicketsFollowAcknowledged(players.acknowledged[p], q.getColumn(0).getInt64(), q.getColumn(1).getInt(),
                                    q.getColumn(2).getInt(), q.getColumn(3).getInt());
  }

  // The new process picks its own port, so requests use its address with the authorizations issued
  // before the kill.
  LudoServerProcess restarted(dataDir);
  ASSERT_FALSE(restarted.baseUrl().empty());
  for (int p = 0; p < kPlayers; ++p) {
    const Reply profile = gameAt(restarted.baseUrl(), "Ludo/GetUserData", players.authorizations[p]);
    ASSERT_EQ(profile.status, 200) << "tokens survive the restart";
    // Where the kill struck decides each balance, so the expectation is worked out from the value
    // read here. With 340 coins the fee of 100 leaves 240; with 90 it is refused.
    const int64_t before = profile.json()["result_push"][0]["coins"];
    const json fee = gameAt(restarted.baseUrl(), "Ludo/DetectUserCoin?GameMode=1", players.authorizations[p]).json();
    if (before >= 100) {
      EXPECT_EQ(fee["result_push"][0]["status"], "True");
      EXPECT_EQ(fee["result_push"][0]["current_coin_balance"], before - 100);
    } else {
      EXPECT_EQ(fee["result_push"][0]["status"], "False");
    }
  }
}

}  // namespace
}  // namespace ludo::server::testing
