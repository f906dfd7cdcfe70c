// The room directory on a real Redis, two nodes' directories side by side:
// claims from both at once never give more places than a room has, names are
// unique over the nodes, a player's arrival turns its claim into its place,
// a node whose heartbeat stops is forgotten while a beating one stays, and a
// node that stops on purpose is forgotten at once.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "server/cluster/ClusterDirectory.h"
#include "server/cluster/ClusterHeartbeat.h"
#include "tests/server/cluster/RedisServer.h"

namespace ludo::server::testing {
namespace {

using namespace protocol;

constexpr const char* kPartition = "8:ludo-app/1.4";

// GoogleTest builds a new fixture for each test, and the Redis object with it, so tests can use
// the same room names without meeting each other's rooms.
class Directory : public ::testing::Test {
 protected:
  // Without a usable Redis the tests are skipped with the reason, not failed.
  void SetUp() override {
    if (redis.url().empty()) GTEST_SKIP() << redis.why();
  }
  // Each call makes a new node id, so a node used by both a directory and a heartbeat must be made
  // once and shared. The long default lifetime keeps keys alive in tests that run no heartbeat;
  // with a lifetime of 300 ms, a beat every 50 ms leaves room for about six.
  ClusterNode nodeNamed(const std::string& address, std::chrono::milliseconds keyLifetime = std::chrono::seconds(30)) {
    ClusterNode node;
    node.id = ClusterNode::freshId();
    node.address = address;
    node.redis = {"127.0.0.1", static_cast<uint16_t>(redis.port())};
    node.keyLifetime = keyLifetime;
    node.heartbeat = std::chrono::milliseconds(50);
    return node;
  }
  // The table name goes into both the listed info and the room's properties, and the defaults here
  // and in wanted() agree, so a claim without arguments matches a room without arguments.
  static DirectoryRoom room(const std::string& name, uint32_t players, uint32_t maxPlayers = 4,
                            const std::string& m = "ClassicFourPlayer100") {
    DirectoryRoom entry;
    entry.partition = kPartition;
    entry.listed = RoomInfo{name, players, maxPlayers, true, {{"m", Value{m}}}};
    entry.properties = {{"m", Value{m}}};
    return entry;
  }
  static Properties wanted(const std::string& m = "ClassicFourPlayer100") { return {{"m", Value{m}}}; }
  // A read that yields no list counts as an empty one.
  static std::vector<std::string> names(ClusterDirectory& directory) {
    std::vector<std::string> out;
    for (const auto& info : directory.roomList(kPartition, 100).value_or(std::vector<RoomInfo>{}))
      out.push_back(info.name);
    return out;
  }

  RedisServer redis;
};

TEST_F(Directory, ClaimsFromTwoNodesAtOnceNeverGiveMorePlacesThanTheRoomHas) {
  ClusterDirectory a(nodeNamed("127.0.0.1:9001")), b(nodeNamed("127.0.0.1:9002"));
  ASSERT_EQ(a.roomCreated(room("t1", 0)), DirectoryAnswer::Found);
  // A room is registered with no players. The host then arrives through roomChanged(), which
  // carries the new count and the name of whoever came.
  a.roomChanged(room("t1", 1), "host");

  std::atomic<int> won{0};
  std::vector<std::thread> seekers;
  // Sixteen seekers, eight through each directory, compete for the same places. A directory is
  // used by several threads at once, so its calls must allow that.
  for (int i = 0; i < 16; ++i)
    seekers.emplace_back([&, i] {
      // Each thread has its own placement, because the claim writes its result into it.
      RoomPlacement placement;
      auto& directory = i % 2 == 0 ? a : b;
      if (directory.claimRandomPlace(kPartition, "seeker" + std::to_string(i), wanted(), 4, placement) ==
          DirectoryAnswer::Found) {
        ++won;
        EXPECT_EQ(placement.room, "t1");
        EXPECT_EQ(placement.address, "127.0.0.1:9001");
        // The room lives on node a, so "here" is true for seekers asking through a and false for
        // those asking through b.
        EXPECT_EQ(placement.here, &directory == &a);
      }
    });
  // All threads must end before the count is read and before the directories they hold by
  // reference go away.
  for (auto& s : seekers) s.join();
  EXPECT_EQ(won.load(), 3) << "one room of four with its host has three free places";

  // Nothing else matches: another table, another size, a full room.
  RoomPlacement placement;
  // A size of 0 leaves the size open, so this claim fails on the table name alone. The next asks
  // for the right table with two places, and the last is the claim that won before, now refused
  // because 1 host + 3 claims fill all 4 places.
  EXPECT_EQ(b.claimRandomPlace(kPartition, "other", wanted("QuickTwoPlayer50"), 0, placement),
            DirectoryAnswer::NotFound);
  EXPECT_EQ(b.claimRandomPlace(kPartition, "other", wanted(), 2, placement), DirectoryAnswer::NotFound);
  EXPECT_EQ(b.claimRandomPlace(kPartition, "other", wanted(), 4, placement), DirectoryAnswer::NotFound);
}

TEST_F(Directory, ArrivalsTurnClaimsIntoPlacesAndALeavingPlayerFreesOne) {
  ClusterDirectory a(nodeNamed("127.0.0.1:9001")), b(nodeNamed("127.0.0.1:9002"));
  ASSERT_EQ(a.roomCreated(room("t1", 0, 3)), DirectoryAnswer::Found);
  a.roomChanged(room("t1", 1, 3), "host");
  RoomPlacement placement;
  // The host and the claims of u1 and u2 now hold all three places, although just one player is
  // inside.
  ASSERT_EQ(b.claimRandomPlace(kPartition, "u1", wanted(), 0, placement), DirectoryAnswer::Found);
  ASSERT_EQ(b.claimRandomPlace(kPartition, "u2", wanted(), 0, placement), DirectoryAnswer::Found);
  // u1 arrives: two players and one claim fill the room.
  a.roomChanged(room("t1", 2, 3), "u1");
  EXPECT_EQ(b.claimRandomPlace(kPartition, "u3", wanted(), 0, placement), DirectoryAnswer::NotFound);
  // The host leaves before u2 comes: one place is free again.
  a.roomChanged(room("t1", 1, 3), "");
  // An empty user means nobody arrived, so no claim is used up. One player and u2's claim leave 3
  // - 2 = 1 place. If u1's claim had outlived its arrival, the sum would be 3 and this claim would
  // fail.
  EXPECT_EQ(b.claimRandomPlace(kPartition, "u3", wanted(), 0, placement), DirectoryAnswer::Found);
  // A second claim of the same player takes no second place.
  EXPECT_EQ(b.claimRandomPlace(kPartition, "u3", wanted(), 0, placement), DirectoryAnswer::Found);
  // One player and the claims of u2 and u3 make three, so the room is full again.
  EXPECT_EQ(b.claimRandomPlace(kPartition, "u4", wanted(), 0, placement), DirectoryAnswer::NotFound);
}

TEST_F(Directory, ANameBelongsToOneNodeUntilItsRoomEnds) {
  ClusterDirectory a(nodeNamed("127.0.0.1:9001")), b(nodeNamed("127.0.0.1:9002"));
  ASSERT_EQ(a.roomCreated(room("ab12cd", 0)), DirectoryAnswer::Found);
  // For roomCreated(), NotFound means the name is taken; the entry of the first node stays as it
  // was, which locate() confirms below.
  EXPECT_EQ(b.roomCreated(room("ab12cd", 0)), DirectoryAnswer::NotFound);
  RoomPlacement placement;
  ASSERT_EQ(b.locate(kPartition, "ab12cd", placement), DirectoryAnswer::Found);
  EXPECT_EQ(placement.address, "127.0.0.1:9001");
  EXPECT_FALSE(placement.here);
  a.roomRemoved(kPartition, "ab12cd");
  EXPECT_EQ(b.locate(kPartition, "ab12cd", placement), DirectoryAnswer::NotFound);
  // Once the owner removes the room, its name is free for a different node too.
  EXPECT_EQ(b.roomCreated(room("ab12cd", 0)), DirectoryAnswer::Found);
}

TEST_F(Directory, ANodeWhoseHeartbeatStopsIsForgottenWhileABeatingOneStays) {
  const auto lifetime = std::chrono::milliseconds(300);
  const auto living = nodeNamed("127.0.0.1:9001", lifetime), dead = nodeNamed("127.0.0.1:9002", lifetime);
  ClusterDirectory a(living), b(dead);
  // Just the living node gets a heartbeat. The other node's keys are not renewed after its last
  // write and run out about 300 ms later.
  ClusterHeartbeat beat(living, {});
  ASSERT_EQ(a.roomCreated(room("alive", 0)), DirectoryAnswer::Found);
  a.roomChanged(room("alive", 1), "host");
  ASSERT_EQ(b.roomCreated(room("gone", 0)), DirectoryAnswer::Found);
  b.roomChanged(room("gone", 1), "host");
  EXPECT_EQ(names(a).size(), 2u);

  // The wait ends as soon as the list changes. The ten seconds are a ceiling for slow machines,
  // and if they pass, the check after the loop fails.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (names(a).size() == 2 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(names(a), std::vector<std::string>{"alive"});
  RoomPlacement placement;
  // Both rooms would match this claim, so it also shows that the search skips the dead node's
  // room, not just the list.
  EXPECT_EQ(a.claimRandomPlace(kPartition, "seeker", wanted(), 0, placement), DirectoryAnswer::Found);
  EXPECT_EQ(placement.room, "alive");
}

TEST_F(Directory, ANodeThatStopsOnPurposeTakesItsRoomsOutAtOnce) {
  const auto node = nodeNamed("127.0.0.1:9003");  // keys that would live 30 s
  ClusterDirectory directory(node);
  {
    // The inner block ends the heartbeat while the directory lives on to look at the result. Its
    // destructor is the stop on purpose, and the rooms must be gone long before their keys could
    // expire.
    ClusterHeartbeat beat(node, {});
    ASSERT_EQ(directory.roomCreated(room("t9", 0)), DirectoryAnswer::Found);
    directory.roomChanged(room("t9", 1), "host");
    EXPECT_EQ(names(directory), std::vector<std::string>{"t9"});
  }
  EXPECT_TRUE(names(directory).empty());
  RoomPlacement placement;
  EXPECT_EQ(directory.locate(kPartition, "t9", placement), DirectoryAnswer::NotFound);
}

TEST(DirectoryAddress, RedisUrlsAreReadStrictly) {
  struct Case {
    const char* url;
    bool ok;
    const char* host;
    int port;
  };
  // A missing port becomes 6379, the brackets of an IPv6 address are removed and a closing slash
  // is allowed. Port 99999 is refused because it is over 65535, and 63x9 because the whole port
  // must be digits, not just its start.
  for (const auto& c :
       {Case{"redis://127.0.0.1:6390", true, "127.0.0.1", 6390},
        Case{"redis://cache.internal", true, "cache.internal", 6379}, Case{"redis://[::1]:7000/", true, "::1", 7000},
        Case{"redis://127.0.0.1:0", false, "", 0}, Case{"redis://127.0.0.1:99999", false, "", 0},
        Case{"redis://user:pw@host:1", false, "", 0}, Case{"http://127.0.0.1:6379", false, "", 0},
        Case{"redis://:6379", false, "", 0}, Case{"redis://host:63x9", false, "", 0}}) {
    SCOPED_TRACE(c.url);
    const auto parsed = parseRedisUrl(c.url);
    // Has to stop the test on a mismatch, since the lines below read through the optional. Refused
    // addresses leave the loop first, so their empty host and port 0 are not compared.
    ASSERT_EQ(parsed.has_value(), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(parsed->host, c.host);
    EXPECT_EQ(parsed->port, c.port);
  }
}

}  // namespace
}  // namespace ludo::server::testing
