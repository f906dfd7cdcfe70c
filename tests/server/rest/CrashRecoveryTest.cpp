// A server killed with SIGKILL in the middle of a stream of entry fees and
// results loses no acknowledged change and leaves every balance equal to its
// ledger; after a restart the same players carry on.
#include <gtest/gtest.h>
#include <signal.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <atomic>
#include <thread>

#include "server/store/SqliteStore.h"
#include "tests/server/rest/BackendHarness.h"

namespace ludo::server::testing {
namespace {

using nlohmann::json;

struct Acknowledged {
  std::atomic<int> fees{0};
  std::atomic<int> wins{0};
  std::atomic<int> losses{0};
};

TEST(CrashRecovery, AKilledServerLeavesEveryBalanceEqualToItsLedger) {
  TempDir dir;
  const auto dataDir = dir.path() / "data";
  constexpr int kPlayers = 8;
  std::vector<std::string> phones, authorizations;
  std::vector<Acknowledged> acknowledged(kPlayers);
  std::atomic<int> answers{0};
  {
    LudoServerProcess server(dataDir);
    ASSERT_FALSE(server.baseUrl().empty()) << "the server did not start";
    for (int p = 0; p < kPlayers; ++p) {
      phones.push_back("90000000" + std::to_string(10 + p));
      authorizations.push_back(signUpAt(server.baseUrl(), dataDir / "outbox", phones.back()));
      ASSERT_GT(authorizations.back().size(), 7u);
    }
    // Table 1 takes 100 and pays 190; each player alternates fee and result.
    std::vector<std::thread> streams;
    for (int p = 0; p < kPlayers; ++p)
      streams.emplace_back([&, p] {
        for (int round = 0; round < 200; ++round) {
          const Reply fee = gameAt(server.baseUrl(), "Ludo/DetectUserCoin?GameMode=1", authorizations[p]);
          if (fee.status != 200) return;
          if (fee.json()["result_push"][0]["status"] == "True") acknowledged[p].fees++;
          ++answers;
          const int won = (round + p) % 2 == 0 ? 1 : 0;  // loses 10 coins per two rounds
          const Reply result =
              gameAt(server.baseUrl(), "Ludo/UpdatePlayerStats?GameMode=1&GameStats=" + std::to_string(won),
                     authorizations[p]);
          if (result.status != 200) return;
          if (result.json()["result_push"][0]["status"] == "TRUE")
            (won ? acknowledged[p].wins : acknowledged[p].losses)++;
          ++answers;
        }
      });
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (answers < 300 && std::chrono::steady_clock::now() < giveUp)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_GE(answers.load(), 300) << "the stream stalled before the kill";
    server.kill(SIGKILL);  // requests are in flight on every stream
    for (auto& stream : streams) stream.join();
  }

  {
    std::string error;
    auto store = SqliteStore::open((dataDir / "backend.sqlite").string(), Durability::Full, error);
    ASSERT_TRUE(store) << error;
    std::vector<BalanceAudit> mismatches;
    ASSERT_EQ(store->transact(TxKind::Read,
                              [&](StoreTx& tx) {
                                mismatches = tx.auditBalances();
                                return true;
                              }),
              TxOutcome::Committed);
    EXPECT_TRUE(mismatches.empty()) << mismatches.size() << " balances differ from their ledger";
  }

  SQLite::Database db((dataDir / "backend.sqlite").string(), SQLite::OPEN_READONLY);
  for (int p = 0; p < kPlayers; ++p) {
    SCOPED_TRACE(phones[p]);
    SQLite::Statement q(db,
                        "SELECT p.coins, "
                        "(SELECT COUNT(*) FROM tickets t WHERE t.player_id = p.id), "
                        "(SELECT COUNT(*) FROM tickets t WHERE t.player_id = p.id AND t.state = 1), "
                        "(SELECT COUNT(*) FROM tickets t WHERE t.player_id = p.id AND t.state = 2) "
                        "FROM players p WHERE p.phone = ?");
    q.bind(1, phones[p]);
    ASSERT_TRUE(q.executeStep());
    const int64_t coins = q.getColumn(0).getInt64();
    const int tickets = q.getColumn(1).getInt(), wins = q.getColumn(2).getInt(), losses = q.getColumn(3).getInt();
    // Every acknowledged change survived; at most the one in flight at the kill was kept unanswered.
    EXPECT_GE(tickets, acknowledged[p].fees.load());
    EXPECT_LE(tickets, acknowledged[p].fees.load() + 1);
    EXPECT_GE(wins, acknowledged[p].wins.load());
    EXPECT_GE(losses, acknowledged[p].losses.load());
    EXPECT_LE(wins + losses, acknowledged[p].wins + acknowledged[p].losses + 1);
    EXPECT_EQ(coins, 1000 - 100 * tickets + 190 * wins) << "the balance follows the tickets exactly";
  }

  LudoServerProcess restarted(dataDir);
  ASSERT_FALSE(restarted.baseUrl().empty());
  for (int p = 0; p < kPlayers; ++p) {
    const Reply profile = gameAt(restarted.baseUrl(), "Ludo/GetUserData", authorizations[p]);
    ASSERT_EQ(profile.status, 200) << "tokens survive the restart";
    const int64_t before = profile.json()["result_push"][0]["coins"];
    const json fee = gameAt(restarted.baseUrl(), "Ludo/DetectUserCoin?GameMode=1", authorizations[p]).json();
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
