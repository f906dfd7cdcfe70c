// Streams of entry fees and results that signed-up players send to one or
// more ludo-server nodes until one node is killed with SIGKILL, and the check
// that each player's stored tickets follow what the server acknowledged.
// Shared by the crash-recovery test (one node on SQLite) and the node killed
// under load (two nodes of one PostgreSQL database). Depends on the backend harness.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/server/rest/BackendHarness.h"

namespace ludo::server::testing {

// What the server acknowledged to one player's streams.
struct Acknowledged {
  std::atomic<int> fees{0};
  std::atomic<int> wins{0};
  std::atomic<int> losses{0};
};

struct CoinStreamPlayers {
  explicit CoinStreamPlayers(int count) : acknowledged(static_cast<size_t>(count)) {}
  int count() const { return static_cast<int>(acknowledged.size()); }

  std::vector<std::string> phones;  // "9000000010" onwards
  std::vector<std::string> authorizations;
  std::vector<Acknowledged> acknowledged;
};

// Signs every player up at `baseUrl`, whose one-time passwords land in `outbox`.
// Call under ASSERT_NO_FATAL_FAILURE: a failed sign-up stops there.
void signUpStreamPlayers(CoinStreamPlayers& players, const std::string& baseUrl, const std::filesystem::path& outbox);

// Every player plays `rounds` rounds on every node at once: table 1's fee
// (100 coins), then a result, won and lost in turn (each player and node out
// of step with the next). Once `answersBeforeKill` answers came (or a minute
// passed), `victim` is killed with SIGKILL while requests are in flight; a
// stream ends at its first answer other than 200.
void streamFeesAndResultsUntilAKill(CoinStreamPlayers& players, const std::vector<std::string>& nodes, int rounds,
                                    int answersBeforeKill, LudoServerProcess& victim);

// A player's stored tickets against what its streams were told: every
// acknowledged fee and result is stored, at most one more that the kill left
// unanswered, and the balance follows the tickets (table 1 pays 190).
void expectTicketsFollowAcknowledged(const Acknowledged& acknowledged, std::int64_t coins, int tickets, int wins,
                                     int losses);

}  // namespace ludo::server::testing
