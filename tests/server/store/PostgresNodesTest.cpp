// Real ludo-server processes on one PostgreSQL database: two nodes take entry
// fees and results for the same players at once, one is killed with SIGKILL
// in the middle, and no acknowledged coin move is lost, no fee is taken
// twice, and every balance equals its ledger. A database from a newer server
// stops a node at start with a clear message.
#include <gtest/gtest.h>

#include <pqxx/pqxx>

#include "tests/server/rest/BackendHarness.h"
#include "tests/server/store/CoinLoadThroughAKill.h"
#include "tests/server/store/PostgresServer.h"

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

}  // namespace
}  // namespace ludo::server::testing
