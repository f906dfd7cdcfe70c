/*
 * Plays coin traffic through two server processes until one is killed, then checks that the
 * database agrees with what the players were told. Sign-up goes through the survivor and must
 * succeed before the streams start; the streams then use both base URLs and record
 * acknowledgements per player. The checks go from the whole database, to each player's tickets, to
 * one balance served by the survivor.
 */
#include "tests/server/store/CoinLoadThroughAKill.h"

#include <gtest/gtest.h>

#include <pqxx/pqxx>

#include "tests/server/rest/CoinStreams.h"

namespace ludo::server::testing {

void expectNoCoinMoveLostThroughAKill(const std::string& url, const std::filesystem::path& survivorOutbox,
                                      LudoServerProcess& survivor, LudoServerProcess& victim) {
  constexpr int kPlayers = 6, kRounds = 60;
  CoinStreamPlayers players(kPlayers);
  ASSERT_NO_FATAL_FAILURE(signUpStreamPlayers(players, survivor.baseUrl(), survivorOutbox));
  // Every player plays on both nodes at once.
  streamFeesAndResultsUntilAKill(players, {survivor.baseUrl(), victim.baseUrl()}, kRounds, 200, victim);

  pqxx::connection connection(url);
  pqxx::read_transaction read(connection);
  // COALESCE turns a missing ledger into 0, so a player with coins but no entries is counted.
  // Without it the sum would be NULL, the comparison would not be true and that player would slip
  // through.
  EXPECT_EQ(read.exec1("SELECT COUNT(*) FROM players p WHERE coins <> "
                       "(SELECT COALESCE(SUM(delta), 0) FROM ledger l WHERE l.player_id = p.id)")[0]
                .as<int>(),
            0)
      << "balances differ from their ledger";
  for (int p = 0; p < kPlayers; ++p) {
    SCOPED_TRACE(players.phones[p]);
    const auto row = read.exec_params1(
        "SELECT p.coins, "
        "(SELECT COUNT(*) FROM tickets t WHERE t.player_id = p.id), "
        "(SELECT COUNT(*) FROM tickets t WHERE t.player_id = p.id AND t.state = 1), "
        "(SELECT COUNT(*) FROM tickets t WHERE t.player_id = p.id AND t.state = 2) "
        "FROM players p WHERE p.phone = $1",
        players.phones[p]);
    // The columns go in as selected: coins, all tickets, those in state 1, those in state 2.
    expectTicketsFollowAcknowledged(players.acknowledged[p], row[0].as<std::int64_t>(), row[1].as<int>(),
                                    row[2].as<int>(), row[3].as<int>());
  }

  const auto profile = gameAt(survivor.baseUrl(), "Ludo/GetUserData", players.authorizations[0]).json();
  EXPECT_EQ(profile["result_push"][0]["coins"],
            read.exec_params1("SELECT coins FROM players WHERE phone = $1", players.phones[0])[0].as<std::int64_t>())
      << "the survivor serves the stored balance";
}

}  // namespace ludo::server::testing
