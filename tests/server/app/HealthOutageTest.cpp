// /health of a cluster node while its PostgreSQL store and its Redis stop and
// start again (real servers): 503 naming what is down, 200 once both answer,
// and the node itself serves on throughout.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <regex>
#include <thread>

#include "tests/e2e/Processes.h"
#include "tests/server/cluster/RedisServer.h"
#include "tests/server/store/PostgresServer.h"
#include "tests/support/CommandOutput.h"

namespace {

using ludo::e2e::Process;
using ludo::e2e::TempFolder;
using ludo::server::testing::PostgresServer;
using ludo::server::testing::RedisServer;
using namespace std::chrono_literals;

// Polls /health once a second, as a load balancer would, until it answers `expected` (at most 30 tries).
std::string healthUntil(const std::string& port, const std::string& expected) {
  std::string last;
  for (int i = 0; i < 30; ++i) {
    last = ludo::testing::outputOf("curl -s -m 5 -w ' %{http_code}' http://127.0.0.1:" + port + "/health").text;
    if (last == expected) break;
    std::this_thread::sleep_for(1s);
  }
  return last;
}

TEST(Health, NamesTheStoreAndRedisWhileTheyAreDownAndIsReadyAgainOnceTheyAnswer) {
  std::string why;
  PostgresServer* postgres = PostgresServer::shared(why);
  if (!postgres) GTEST_SKIP() << why;
  RedisServer redis;
  if (redis.url().empty()) GTEST_SKIP() << redis.why();
  TempFolder folder;
  Process node(LUDO_SERVER_BINARY,
               {"--listen", "127.0.0.1:0", "--data", (folder.path() / "node").string(), "--store",
                postgres->createDatabase(), "--cluster", redis.url()},
               folder.path() / "node.out");
  ASSERT_TRUE(node.waitForOutput("listening on ", 30s)) << node.output();
  std::smatch match;
  const std::string started = node.output();
  ASSERT_TRUE(std::regex_search(started, match, std::regex(R"(listening on 127\.0\.0\.1:([0-9]+))")));
  const std::string port = match[1];
  const std::string ready = R"({"status":"ok","store":"ok","redis":"ok"} 200)";
  EXPECT_EQ(healthUntil(port, ready), ready);

  postgres->stopServer();
  const std::string storeDown = R"({"status":"down","down":["store"],"store":"down","redis":"ok"} 503)";
  EXPECT_EQ(healthUntil(port, storeDown), storeDown);
  postgres->startServer();
  EXPECT_EQ(healthUntil(port, ready), ready) << node.output();

  redis.stop();
  const std::string redisDown = R"({"status":"down","down":["redis"],"store":"ok","redis":"down"} 503)";
  EXPECT_EQ(healthUntil(port, redisDown), redisDown);
  ASSERT_TRUE(redis.restart());
  EXPECT_EQ(healthUntil(port, ready), ready) << node.output();

  node.signal(SIGTERM);
  EXPECT_EQ(node.wait(20s), std::optional<int>(0)) << node.output();
}

}  // namespace
