// The game itself on a cluster: two headless `ludo` processes enter through
// different ludo-server nodes (one Redis, one PostgreSQL), meet at a public
// table by random join (the second is sent to the first's node and follows),
// play to the result and agree on every move; the stake moves in PostgreSQL
// and every balance equals its ledger.
#include <gtest/gtest.h>

#include <pqxx/pqxx>

#include "tests/e2e/OnlineChecks.h"
#include "tests/server/cluster/RedisServer.h"
#include "tests/server/store/PostgresServer.h"

namespace ludo::e2e {
namespace {

TEST(ClusterMatch, TwoPlayersEnteringThroughDifferentNodesMeetAtAPublicTableAndPlayToTheResult) {
  server::testing::RedisServer redis;
  if (redis.url().empty()) GTEST_SKIP() << redis.why();
  std::string why;
  auto* postgres = server::testing::PostgresServer::shared(why);
  if (postgres == nullptr) GTEST_SKIP() << why;
  const std::string database = postgres->createDatabase();
  TempFolder folder;
  const std::vector<std::string> cluster{"--store",   database,        "--cluster",
                                         redis.url(), "--secret-file", (folder.path() / "realtime.secret").string()};
  ServerProcess first(folder.path(), "server", cluster);
  ASSERT_TRUE(first.ok()) << first.output();
  ServerProcess second(folder.path(), "server-b", cluster);
  ASSERT_TRUE(second.ok()) << second.output();
  // Both sign up through the first node, whose outbox holds the codes; the accounts are in PostgreSQL.
  ASSERT_TRUE(signUp(folder.path(), "a", first.origin(), 1));
  ASSERT_TRUE(signUp(folder.path(), "b", first.origin(), 2));

  ClientProcess a(folder.path(), "a", first.origin(), quickMatch({"--online", "2"}), 1);
  ASSERT_TRUE(a.process().waitForOutput("Joined room", seconds(30))) << a.process().output();
  ClientProcess b(folder.path(), "b", second.origin(), quickMatch({"--online", "2"}), 2);
  expectBothFinish(a, b);
  expectSameCourse(a, b);
  const auto logA = readLog(a.logPath()), logB = readLog(b.logPath());
  ASSERT_FALSE(logA.empty() || logB.empty()) << a.process().output() << b.process().output();
  EXPECT_EQ(logA.front()["players"].size(), 2u) << "they met instead of playing bots";
  EXPECT_EQ(logA.front()["players"], logB.front()["players"]);

  pqxx::connection connection(database);
  pqxx::read_transaction read(connection);
  EXPECT_EQ(read.exec1("SELECT COUNT(*) FROM players p WHERE coins <> "
                       "(SELECT COALESCE(SUM(delta), 0) FROM ledger l WHERE l.player_id = p.id)")[0]
                .as<int>(),
            0)
      << "balances differ from their ledger";
  EXPECT_EQ(read.exec1("SELECT COUNT(DISTINCT player_id) FROM tickets")[0].as<int>(), 2)
      << "both paid the entry fee, through their own nodes";
}

}  // namespace
}  // namespace ludo::e2e
