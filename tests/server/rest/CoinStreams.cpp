/*
 * Checks that a server killed under load keeps the coin moves it has acknowledged. Players are
 * signed up first, since the streams look up their authorizations by index. Each player then gets
 * one thread per node that alternates fee and result requests and counts a move only after its
 * answer arrives. Once enough answers are in, one server is killed, and the counts become bounds
 * for the stored tickets, results and balance.
 */
#include "tests/server/rest/CoinStreams.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <thread>

namespace ludo::server::testing {

void signUpStreamPlayers(CoinStreamPlayers& players, const std::string& baseUrl, const std::filesystem::path& outbox) {
  for (int p = 0; p < players.count(); ++p) {
    players.phones.push_back("90000000" + std::to_string(10 + p));
    players.authorizations.push_back(signUpAt(baseUrl, outbox, players.phones.back()));
    // "Bearer " alone is 7 characters, so a longer value means a token arrived. A failure returns
    // from this function only and leaves the remaining players without an authorization.
    ASSERT_GT(players.authorizations.back().size(), 7u) << "sign-up failed";
  }
}

void streamFeesAndResultsUntilAKill(CoinStreamPlayers& players, const std::vector<std::string>& nodes, int rounds,
                                    int answersBeforeKill, LudoServerProcess& victim) {
  std::atomic<int> answers{0};
  std::vector<std::thread> streams;
  for (int p = 0; p < players.count(); ++p)
    for (size_t node = 0; node < nodes.size(); ++node)
      streams.emplace_back([&, p, node] {
        const std::string& authorization = players.authorizations[static_cast<size_t>(p)];
        Acknowledged& acknowledged = players.acknowledged[static_cast<size_t>(p)];
        for (int round = 0; round < rounds; ++round) {
          const Reply fee = gameAt(nodes[node], "Ludo/DetectUserCoin?GameMode=1", authorization);
          // A request without an answer has status 0, so streams to the killed server end here,
          // while those to other nodes go on through their rounds.
          if (fee.status != 200) return;
          if (fee.json()["result_push"][0]["status"] == "True") acknowledged.fees++;
          // Counts each answer with status 200, including those that refuse the move.
          ++answers;
          // Alternates results by round, player and node: in round 0 player 0 loses on node 0 and
          // wins on node 1.
          const int won = (round + p + static_cast<int>(node)) % 2;
          const Reply result =
              gameAt(nodes[node], "Ludo/UpdatePlayerStats?GameMode=1&GameStats=" + std::to_string(won), authorization);
          if (result.status != 200) return;
          if (result.json()["result_push"][0]["status"] == "TRUE") (won ? acknowledged.wins : acknowledged.losses)++;
          ++answers;
        }
      });
  // Bounds the wait in case the streams end before giving enough answers.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (answers < answersBeforeKill && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_GE(answers.load(), answersBeforeKill) << "the streams stalled before the kill";
  victim.kill(SIGKILL);  // requests are in flight on its streams
  // The threads hold references to locals of this function, so all must end before it returns.
  for (auto& stream : streams) stream.join();
}

void expectTicketsFollowAcknowledged(const Acknowledged& acknowledged, std::int64_t coins, int tickets, int wins,
                                     int losses) {
  // Every acknowledged move is stored; at most the one in flight at the kill was kept unanswered.
  EXPECT_GE(tickets, acknowledged.fees.load());
  // With 10 fees acknowledged, 10 or 11 tickets pass. A player has one stream per node, so killing
  // one node leaves at most one of their requests unanswered.
  EXPECT_LE(tickets, acknowledged.fees.load() + 1);
  EXPECT_GE(wins, acknowledged.wins.load());
  EXPECT_GE(losses, acknowledged.losses.load());
  EXPECT_LE(wins + losses, acknowledged.wins + acknowledged.losses + 1);
  // A ticket costs 100 and a win pays 190, while a loss changes nothing more: 3 tickets and 1 win
  // give 1000 - 300 + 190 = 890.
  EXPECT_EQ(coins, 1000 - 100 * tickets + 190 * wins) << "the balance follows the tickets exactly";
}

}  // namespace ludo::server::testing
