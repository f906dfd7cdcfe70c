#include "tests/server/store/CoinLoadThroughAKill.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <pqxx/pqxx>

#include <atomic>
#include <thread>

namespace ludo::server::testing {
namespace {

using nlohmann::json;

struct Acknowledged {
  std::atomic<int> fees{0};
  std::atomic<int> wins{0};
  std::atomic<int> losses{0};
};

}  // namespace

void expectNoCoinMoveLostThroughAKill(const std::string& url, const std::filesystem::path& survivorOutbox,
                                      LudoServerProcess& survivor, LudoServerProcess& victim) {
  constexpr int kPlayers = 6, kRounds = 60;
  const std::string nodes[2] = {survivor.baseUrl(), victim.baseUrl()};

  std::vector<std::string> phones, authorizations;
  for (int p = 0; p < kPlayers; ++p) {
    phones.push_back("90000000" + std::to_string(10 + p));
    authorizations.push_back(signUpAt(nodes[0], survivorOutbox, phones.back()));
    ASSERT_GT(authorizations.back().size(), 7u) << "sign-up failed";
  }
  // Every player plays on both nodes at once: table 1 takes 100 and pays 190.
  std::vector<Acknowledged> acknowledged(kPlayers);
  std::atomic<int> answers{0};
  std::vector<std::thread> streams;
  for (int p = 0; p < kPlayers; ++p)
    for (int node = 0; node < 2; ++node)
      streams.emplace_back([&, p, node] {
        for (int round = 0; round < kRounds; ++round) {
          const Reply fee = gameAt(nodes[node], "Ludo/DetectUserCoin?GameMode=1", authorizations[p]);
          if (fee.status != 200) return;
          if (fee.json()["result_push"][0]["status"] == "True") acknowledged[p].fees++;
          ++answers;
          const int won = (round + p + node) % 2;
          const Reply result = gameAt(nodes[node], "Ludo/UpdatePlayerStats?GameMode=1&GameStats=" + std::to_string(won),
                                      authorizations[p]);
          if (result.status != 200) return;
          if (result.json()["result_push"][0]["status"] == "TRUE")
            (won ? acknowledged[p].wins : acknowledged[p].losses)++;
          ++answers;
        }
      });
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (answers < 200 && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_GE(answers.load(), 200) << "the streams stalled before the kill";
  victim.kill(SIGKILL);  // requests are in flight on its streams
  for (auto& stream : streams) stream.join();

  pqxx::connection connection(url);
  pqxx::read_transaction read(connection);
  EXPECT_EQ(read.exec1("SELECT COUNT(*) FROM players p WHERE coins <> "
                       "(SELECT COALESCE(SUM(delta), 0) FROM ledger l WHERE l.player_id = p.id)")[0]
                .as<int>(),
            0)
      << "balances differ from their ledger";
  for (int p = 0; p < kPlayers; ++p) {
    SCOPED_TRACE(phones[p]);
    const auto row = read.exec_params1(
        "SELECT p.coins, "
        "(SELECT COUNT(*) FROM tickets t WHERE t.player_id = p.id), "
        "(SELECT COUNT(*) FROM tickets t WHERE t.player_id = p.id AND t.state = 1), "
        "(SELECT COUNT(*) FROM tickets t WHERE t.player_id = p.id AND t.state = 2) "
        "FROM players p WHERE p.phone = $1",
        phones[p]);
    const auto coins = row[0].as<std::int64_t>();
    const int tickets = row[1].as<int>(), wins = row[2].as<int>(), losses = row[3].as<int>();
    // Every acknowledged move is stored; at most the victim's one request in flight went unanswered.
    EXPECT_GE(tickets, acknowledged[p].fees.load());
    EXPECT_LE(tickets, acknowledged[p].fees.load() + 1);
    EXPECT_GE(wins, acknowledged[p].wins.load());
    EXPECT_GE(losses, acknowledged[p].losses.load());
    EXPECT_LE(wins + losses, acknowledged[p].wins + acknowledged[p].losses + 1);
    EXPECT_EQ(coins, 1000 - 100 * tickets + 190 * wins) << "the balance follows the tickets exactly";
  }

  const json profile = gameAt(nodes[0], "Ludo/GetUserData", authorizations[0]).json();
  EXPECT_EQ(profile["result_push"][0]["coins"],
            read.exec_params1("SELECT coins FROM players WHERE phone = $1", phones[0])[0].as<std::int64_t>())
      << "the survivor serves the stored balance";
}

}  // namespace ludo::server::testing
