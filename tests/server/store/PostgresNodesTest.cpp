// Real ludo-server processes on one PostgreSQL database: two nodes take entry
// fees and results for the same players at once, one is killed with SIGKILL
// in the middle, and no acknowledged coin move is lost, no fee is taken
// twice, and every balance equals its ledger. A database from a newer server
// stops a node at start with a clear message. The operator's list of flagged
// players reads the nodes' database.
#include <gtest/gtest.h>

#include <pqxx/pqxx>

#include "server/store/PostgresStore.h"
#include "tests/server/rest/BackendHarness.h"
#include "tests/server/store/CoinLoadThroughAKill.h"
#include "tests/server/store/PostgresServer.h"
#include "tests/support/CommandOutput.h"

namespace ludo::server::testing {
namespace {

class PostgresNodes : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    server = PostgresServer::shared(why);
    if (server == nullptr) GTEST_SKIP() << why;
    url = server->createDatabase();
  }

  PostgresServer* server = nullptr;
  std::string url;
  TempDir dir;
};

TEST_F(PostgresNodes, AKilledNodeLosesNoAcknowledgedCoinMoveAndTakesNoFeeTwice) {
  LudoServerProcess survivor(dir.path() / "a", {"--store", url});
  LudoServerProcess victim(dir.path() / "b", {"--store", url});
  ASSERT_FALSE(survivor.baseUrl().empty()) << survivor.output();
  ASSERT_FALSE(victim.baseUrl().empty()) << victim.output();
  expectNoCoinMoveLostThroughAKill(url, dir.path() / "a" / "outbox", survivor, victim);
}

TEST_F(PostgresNodes, ANodeRefusesADatabaseFromANewerServer) {
  {
    LudoServerProcess first(dir.path() / "a", {"--store", url});
    ASSERT_FALSE(first.baseUrl().empty()) << first.output();
  }
  {
    pqxx::connection connection(url);
    pqxx::nontransaction(connection).exec("UPDATE schema_version SET version = 99");
  }
  LudoServerProcess refused(dir.path() / "b", {"--store", url});
  EXPECT_TRUE(refused.baseUrl().empty());
  ASSERT_TRUE(refused.exitCode()) << "the node is still running";
  EXPECT_NE(*refused.exitCode(), 0);
  EXPECT_NE(refused.output().find("newer ludo-server"), std::string::npos) << refused.output();
}

TEST_F(PostgresNodes, TheOperatorListsFlaggedPlayersFromTheNodesDatabase) {
  std::string error;
  auto store = PostgresStore::open(url, error, 1);
  ASSERT_TRUE(store) << error;
  ASSERT_EQ(store->transact(TxKind::Write,
                            [&](StoreTx& tx) {
                              PlayerRow row;
                              row.phone = "9000000007";
                              row.name = "Ben";
                              row.referralCode = "BEN7";
                              const auto id = tx.insertPlayer(row);
                              if (!id) return false;
                              tx.countSuspiciousClaim(*id, ClaimFlag::TooEarly, 1000);
                              return true;
                            }),
            TxOutcome::Committed);
  const std::string command = std::string(LUDO_SERVER_PROGRAM) + " --suspicious-claims --data '" +
                              (dir.path() / "none").string() + "' --store '" + url + "' 2>&1";
  const std::string out = ludo::testing::outputOf(command).text;
  EXPECT_NE(out.find("\t1\t0\t"), std::string::npos) << out;
  EXPECT_NE(out.find("9000000007\tBen"), std::string::npos) << out;
}

}  // namespace
}  // namespace ludo::server::testing
