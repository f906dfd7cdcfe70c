// Two ludo-server nodes of one cluster as separate processes, on a private
// Redis and a private PostgreSQL: players entering through different nodes
// random-join one room and play it, friends on different nodes see each
// other's presence, a node killed with SIGKILL loses only its own rooms, the
// nodes write their rooms again into a Redis that lost them, a rate limit
// counts the requests of both nodes, and coin moves acknowledged before a
// kill are all stored.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "engine/MainThreadQueue.h"
#include "platform/rooms/NetworkChatClient.h"
#include "platform/rooms/NetworkRoomClient.h"
#include "protocol/RealtimeToken.h"
#include "server/app/SecretFile.h"
#include "server/cluster/RedisConnection.h"
#include "tests/platform/rooms/RecordingListeners.h"
#include "tests/server/cluster/RedisServer.h"
#include "tests/server/rest/BackendHarness.h"
#include "tests/server/store/CoinLoadThroughAKill.h"
#include "tests/server/store/PostgresServer.h"

namespace ludo::server::testing {
namespace {

using namespace std::chrono_literals;
using platform::RoomClientState;
using protocol::Properties;
using protocol::Value;

// One player's side of the connection. The queue stands before the clients that are given it,
// because members are destroyed in reverse order and it must outlive them.
struct Device {
  std::string user;
  engine::MainThreadQueue queue;
  std::unique_ptr<platform::NetworkRoomClient> room;
  std::unique_ptr<platform::NetworkChatClient> chat;
  platform::testing::RecordingRoomListener roomLog;
  platform::testing::RecordingChatListener chatLog;
};

class Cluster : public ::testing::Test {
 protected:
  void SetUp() override {
    if (redis.url().empty()) GTEST_SKIP() << redis.why();
    std::string why;
    // The PostgreSQL server is shared between tests and not owned here; what keeps the tests apart
    // is the new database made for each.
    postgres = PostgresServer::shared(why);
    if (postgres == nullptr) GTEST_SKIP() << why;
    database = postgres->createDatabase();
    secretFile = dir.path() / "realtime.secret";
    // The secret is made before any node starts. The nodes read the same file, so a token minted
    // by the test is accepted by both.
    auto made = loadOrCreateSecret(secretFile);
    ASSERT_TRUE(made.ok) << made.error;
    secret = made.secret;
  }
  // The nodes are locals of the test body and have already ended; the clients go here, ahead of
  // the fixture's other members.
  void TearDown() override { devices.clear(); }

  // Nodes form a cluster because they share a database, a Redis and a secret. Each has a directory
  // of its own under its name, which is where tests look for the outbox.
  std::unique_ptr<LudoServerProcess> node(const std::string& name) {
    auto process = std::make_unique<LudoServerProcess>(
        dir.path() / name,
        std::vector<std::string>{"--store", database, "--cluster", redis.url(), "--secret-file", secretFile.string()});
    // An empty address means the node did not come up. An ASSERT can't be used in a function that
    // returns a value, so the tests check the address again before they go on.
    EXPECT_FALSE(process->baseUrl().empty()) << process->output();
    return process;
  }

  // A device whose room and chat clients enter the cluster through `entry`.
  Device& device(const std::string& user, const LudoServerProcess& entry) {
    auto d = std::make_unique<Device>();
    d->user = user;
    const std::string origin = "wss://" + entry.baseUrl().substr(std::string("https://").size());
    const std::string ca = harnessCertificate().string();
    d->room = std::make_unique<platform::NetworkRoomClient>(d->queue,
                                                            platform::NetworkClientOptions{origin + "/realtime", ca});
    d->chat =
        std::make_unique<platform::NetworkChatClient>(d->queue, platform::NetworkClientOptions{origin + "/chat", ca});
    d->room->addListener(d->roomLog);
    d->chat->addListener(d->chatLog);
    // The vector holds pointers, so the reference returned here stays good when later devices make
    // it grow.
    devices.push_back(std::move(d));
    return *devices.back();
  }

  // Uses the real clock, unlike the chat core tests, because the nodes are real processes that
  // judge the expiry by their own time.
  platform::RoomConnectSettings settingsFor(const std::string& user) const {
    const auto token = protocol::mintRealtimeToken(secret, user, protocol::WallClock::now() + std::chrono::hours(1));
    return {"ludo-app", "1.4", user, {{"username", user}, {"Token", token}}, user};
  }

  // Runs every device's frames until `done` holds; false after `limit`.
  bool runUntil(const std::function<bool()>& done, std::chrono::seconds limit = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
      // What the clients have queued runs here, on the test's own thread. A test that waited in
      // some other way would see no progress, so waiting has to go through this function.
      for (auto& d : devices) d->queue.drain();
      // Checked before the deadline, so the condition gets a look after the last drain too, even
      // when the time is already up.
      if (done()) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(2ms);
    }
  }

  // A failed ASSERT in a helper ends just the helper; the test that called it carries on with its
  // next line.
  void connectRoom(Device& d) {
    ASSERT_TRUE(d.room->connect(settingsFor(d.user)));
    ASSERT_TRUE(runUntil([&] { return d.room->state() == RoomClientState::ConnectedToMaster; })) << d.roomLog.text();
  }
  void connectChat(Device& d) {
    ASSERT_TRUE(d.chat->connect(settingsFor(d.user)));
    ASSERT_TRUE(runUntil([&] { return d.chat->isConnected(); })) << d.chatLog.text();
  }
  // The newest room list the device saw lists exactly `names` (in any order)?
  static bool lastListIs(const Device& d, std::vector<std::string> names) {
    const auto lists = d.roomLog.with("roomList");
    // Having seen no list yet is different from having seen an empty one: it is false even when no
    // names are expected.
    if (lists.empty()) return false;
    std::string expected = "roomList";
    std::sort(names.begin(), names.end());
    std::vector<std::string> seen;
    std::string rest = lists.back().substr(std::string("roomList").size());
    // Each entry starts with a blank, and "at" stands on that blank. For " ab(x) cd(y)" the next
    // blank is at 6, the entry is "ab(x)" and the name is what comes before the bracket, "ab". The
    // last entry has no blank after it and runs to the end. An empty list skips the loop.
    for (size_t at = 0; at < rest.size();) {
      const auto next = rest.find(' ', at + 1);
      const auto entry = rest.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
      seen.push_back(entry.substr(0, entry.find('(')));
      at = next == std::string::npos ? rest.size() : next;
    }
    std::sort(seen.begin(), seen.end());
    return seen == names;
  }

  static Properties table(const std::string& m) { return {{"m", Value{m}}}; }
  static protocol::RoomOptions publicRoom(const std::string& m) {
    protocol::RoomOptions options;
    // The same for every table name, even those that speak of two or three players, so the random
    // joins below can ask for size 4 throughout.
    options.maxPlayers = 4;
    options.customProperties = table(m);
    options.lobbyProperties = {"m"};
    return options;
  }

  RedisServer redis;
  PostgresServer* postgres = nullptr;
  std::string database;
  TempDir dir;
  std::filesystem::path secretFile;
  std::string secret;
  std::vector<std::unique_ptr<Device>> devices;
};

TEST_F(Cluster, PlayersEnteringThroughTwoNodesRandomJoinOneRoomAndPlayIt) {
  auto a = node("a"), b = node("b");
  ASSERT_FALSE(a->baseUrl().empty() || b->baseUrl().empty());
  std::vector<Device*> players;
  // Players 0 and 2 enter through node a, 1 and 3 through node b.
  for (int i = 0; i < 4; ++i) players.push_back(&device("p" + std::to_string(i), i % 2 == 0 ? *a : *b));
  // The watcher sits on node b while the room is opened on node a, so its lobby can learn of the
  // room just through the shared directory.
  auto& watcher = device("watcher", *b);
  for (auto* d : players) connectRoom(*d);
  connectRoom(watcher);
  ASSERT_TRUE(watcher.room->joinLobby());

  // The first finds nothing and opens a table on node a.
  auto& first = *players[0];
  ASSERT_TRUE(first.room->joinRandomRoom(table("ClassicFourPlayer100"), 4));
  ASSERT_TRUE(runUntil([&] { return first.roomLog.count("randomFailed") == 1; })) << first.roomLog.text();
  // The empty name leaves the choice to the server, so the name is read back from the room
  // afterwards.
  ASSERT_TRUE(first.room->createRoom("", publicRoom("ClassicFourPlayer100")));
  ASSERT_TRUE(runUntil([&] { return first.room->state() == RoomClientState::InRoom; })) << first.roomLog.text();
  const std::string name = first.room->room()->name;
  EXPECT_TRUE(runUntil([&] { return lastListIs(watcher, {name}); })) << "node b's lobby lists node a's room\n"
                                                                     << watcher.roomLog.text();

  // The other three ask at once, two of them through node b.
  for (int i = 1; i < 4; ++i) ASSERT_TRUE(players[i]->room->joinRandomRoom(table("ClassicFourPlayer100"), 4));
  // Being in a room is not enough: each of the four must also see all four players, or the turns
  // could start before a late joiner is there to receive them.
  ASSERT_TRUE(runUntil([&] {
    return std::all_of(players.begin(), players.end(), [](Device* d) {
      return d->room->state() == RoomClientState::InRoom && d->room->room()->players.size() == 4;
    });
  })) << players[1]->roomLog.text();
  for (auto* d : players) EXPECT_EQ(d->room->room()->name, name) << d->user;

  // The room is full over the whole cluster: a fifth player finds no place through either node.
  auto& late = device("late", *b);
  connectRoom(late);
  ASSERT_TRUE(late.room->joinRandomRoom(table("ClassicFourPlayer100"), 4));
  EXPECT_TRUE(runUntil([&] { return late.roomLog.count("randomFailed") == 1; })) << late.roomLog.text();

  // Three rounds of turns: each player in seat order rolls and moves, the others see it in order.
  std::sort(players.begin(), players.end(),
            [](Device* x, Device* y) { return x->room->room()->localActor < y->room->room()->localActor; });
  // What happened in the order it happened, written the way the listeners log it, so that it can
  // be compared line by line with each player's log.
  std::vector<std::string> course;
  for (int round = 0; round < 3; ++round)
    for (auto* mover : players) {
      const auto actor = std::to_string(mover->room->room()->localActor);
      // Stays within 1 to 6 and varies with round and player: in round 1, actor 3 gets 1 + (4 + 3)
      // % 6 = 2.
      const std::string roll = std::to_string(1 + (round * 4 + mover->room->room()->localActor) % 6);
      ASSERT_TRUE(mover->room->raiseEvent(50, Value{roll + ";" + actor}, protocol::Receivers::Others));
      ASSERT_TRUE(mover->room->raiseEvent(51, Value{actor + ";0;" + roll}, protocol::Receivers::Others));
      course.push_back("event 50 " + roll + ";" + actor + " from " + actor);
      course.push_back("event 51 " + actor + ";0;" + roll + " from " + actor);
      // The next player moves when the three others have the last event of this turn. Without the
      // wait, events from different connections could overtake each other and there would be no
      // single order to expect.
      ASSERT_TRUE(runUntil([&] {
        return std::all_of(players.begin(), players.end(), [&](Device* d) {
          return d == mover || (!d->roomLog.with("event").empty() && d->roomLog.with("event").back() == course.back());
        });
      })) << "turn of actor "
          << actor;
    }
  for (auto* d : players) {
    std::vector<std::string> seen, expected;
    const std::string own = " from " + std::to_string(d->room->room()->localActor);
    // Events go to the others, so a player's own lines are left out. The comparison is with the
    // end of the line and includes the blank before "from", which keeps actor 1 apart from 11. Of
    // the 24 lines in 12 turns, each player expects 18.
    for (const auto& line : course)
      if (line.substr(line.size() - own.size()) != own) expected.push_back(line);
    EXPECT_EQ(d->roomLog.with("event"), expected) << d->user;
  }
}

TEST_F(Cluster, FriendsOnDifferentNodesSeeEachOthersPresenceAndMessages) {
  auto a = node("a"), b = node("b");
  ASSERT_FALSE(a->baseUrl().empty() || b->baseUrl().empty());
  auto& alice = device("alice", *a);
  auto& bob = device("bob", *b);
  connectChat(alice);
  connectChat(bob);

  // Bob is connected but has set no status, so the follow answers 0. That first 0 is counted again
  // at the end of the test.
  ASSERT_TRUE(alice.chat->addFriends({"bob"}));
  ASSERT_TRUE(runUntil([&] { return alice.chatLog.count("status bob 0") == 1; })) << alice.chatLog.text();
  ASSERT_TRUE(bob.chat->setOnlineStatus(platform::kChatStatusOnline));
  EXPECT_TRUE(runUntil([&] { return alice.chatLog.count("status bob 2") == 1; })) << alice.chatLog.text();

  // A follow that starts later reads the status the other node keeps in the directory.
  ASSERT_TRUE(alice.chat->setOnlineStatus(5));
  // A note to herself comes back once node a has handled everything before it.
  ASSERT_TRUE(alice.chat->sendPrivateMessage("alice", "noted"));
  // Without this wait, bob might follow before the 5 is stored and then get it as an ordinary
  // change, which would not show that a follow reads the directory.
  ASSERT_TRUE(runUntil([&] { return alice.chatLog.count("private alice->alice noted") == 1; }));
  ASSERT_TRUE(bob.chat->addFriends({"alice"}));
  EXPECT_TRUE(runUntil([&] { return bob.chatLog.count("status alice 5") == 1; })) << bob.chatLog.text();

  ASSERT_TRUE(bob.chat->sendPrivateMessage("alice", "play at table 3?"));
  EXPECT_TRUE(runUntil([&] { return alice.chatLog.count("private bob->alice play at table 3?") == 1; }))
      << alice.chatLog.text();

  bob.chat->disconnect();
  // The second 0: the first came with the follow, this one comes from bob's leaving.
  EXPECT_TRUE(runUntil([&] { return alice.chatLog.count("status bob 0") == 2; })) << alice.chatLog.text();
}

TEST_F(Cluster, ANodeKilledWithSigkillLosesOnlyItsRooms) {
  auto a = node("a"), b = node("b");
  ASSERT_FALSE(a->baseUrl().empty() || b->baseUrl().empty());
  auto& hostA = device("hostA", *a);
  auto& hostB = device("hostB", *b);
  auto& watcher = device("watcher", *a);
  for (auto* d : {&hostA, &hostB, &watcher}) connectRoom(*d);
  ASSERT_TRUE(hostA.room->createRoom("", publicRoom("ClassicFourPlayer100")));
  ASSERT_TRUE(hostB.room->createRoom("", publicRoom("QuickTwoPlayer50")));
  ASSERT_TRUE(runUntil([&] {
    return hostA.room->state() == RoomClientState::InRoom && hostB.room->state() == RoomClientState::InRoom;
  }));
  // The names are copied while both hosts are still in their rooms, since hostB is about to lose
  // its connection.
  const std::string roomA = hostA.room->room()->name, roomB = hostB.room->room()->name;
  ASSERT_TRUE(watcher.room->joinLobby());
  // The watcher must have seen both rooms first; otherwise a list without node b's room would
  // prove nothing about the kill.
  ASSERT_TRUE(runUntil([&] { return lastListIs(watcher, {roomA, roomB}); })) << watcher.roomLog.text();

  // SIGKILL can't be caught, so the node gets no chance to take its rooms out of the directory, as
  // a node that stops in order does.
  b->kill(SIGKILL);
  EXPECT_TRUE(runUntil([&] { return hostB.room->state() == RoomClientState::Disconnected; })) << hostB.roomLog.text();
  // The directory forgets the dead node's room once its keys run out (a few seconds).
  EXPECT_TRUE(runUntil([&] { return lastListIs(watcher, {roomA}); }, 20s)) << watcher.roomLog.text();

  // Node a's room lives on: a newcomer finds it; the dead node's table is gone.
  auto& newcomer = device("newcomer", *a);
  connectRoom(newcomer);
  ASSERT_TRUE(newcomer.room->joinRandomRoom(table("ClassicFourPlayer100"), 4));
  ASSERT_TRUE(runUntil([&] { return newcomer.room->state() == RoomClientState::InRoom; })) << newcomer.roomLog.text();
  EXPECT_EQ(newcomer.room->room()->name, roomA);
  // The host that was there before the kill and the newcomer, who is therefore actor 2 in the
  // event below.
  EXPECT_EQ(newcomer.room->room()->players.size(), 2u);
  ASSERT_TRUE(newcomer.room->raiseEvent(50, Value{std::string("6;2")}, protocol::Receivers::Others));
  EXPECT_TRUE(runUntil([&] { return hostA.roomLog.count("event 50 6;2 from 2") == 1; })) << hostA.roomLog.text();
  auto& seeker = device("seeker", *a);
  connectRoom(seeker);
  // Node b's room had this table name and four places, so this request would have matched it
  // before the kill. Its failure shows that no place in a dead node's room is handed out.
  ASSERT_TRUE(seeker.room->joinRandomRoom(table("QuickTwoPlayer50"), 4));
  EXPECT_TRUE(runUntil([&] { return seeker.roomLog.count("randomFailed") == 1; })) << seeker.roomLog.text();
}

TEST_F(Cluster, WhenRedisLosesEverythingTheNodesWriteTheirRoomsAgain) {
  auto a = node("a"), b = node("b");
  ASSERT_FALSE(a->baseUrl().empty() || b->baseUrl().empty());
  auto& host = device("host", *a);
  connectRoom(host);
  ASSERT_TRUE(host.room->createRoom("", publicRoom("MasterThreePlayer200")));
  ASSERT_TRUE(runUntil([&] { return host.room->state() == RoomClientState::InRoom; }));
  // Empties Redis behind the backs of the running nodes, while the room itself lives on in node
  // a's memory.
  RedisConnection({"127.0.0.1", static_cast<uint16_t>(redis.port())}).command({"FLUSHALL"});

  // Within a heartbeat or two the room is found again through the other node.
  auto& seeker = device("seeker", *b);
  connectRoom(seeker);
  const auto deadline = std::chrono::steady_clock::now() + 15s;
  // A request made before the room is written again fails and puts the seeker back to
  // ConnectedToMaster, so the loop asks until it gets in or the time is up.
  while (seeker.room->state() != RoomClientState::InRoom && std::chrono::steady_clock::now() < deadline) {
    if (seeker.room->state() == RoomClientState::ConnectedToMaster) {
      ASSERT_TRUE(seeker.room->joinRandomRoom(table("MasterThreePlayer200"), 4));
    }
    // Lets the pending request finish before the state is looked at again. Its result is not
    // needed, since the loop's own condition decides.
    runUntil([&] { return seeker.room->state() != RoomClientState::Joining; });
    std::this_thread::sleep_for(100ms);
  }
  ASSERT_EQ(seeker.room->state(), RoomClientState::InRoom) << seeker.roomLog.text();
  // The same name shows that the seeker reached the old room and not a new one.
  EXPECT_EQ(seeker.room->room()->name, host.room->room()->name);
}

TEST_F(Cluster, ARateLimitCountsTheRequestsOfEveryNode) {
  auto a = node("a"), b = node("b");
  ASSERT_FALSE(a->baseUrl().empty() || b->baseUrl().empty());
  // Signed up at node a alone, yet node b accepts the player as well, since both use one database.
  const std::string player = signUpAt(a->baseUrl(), dir.path() / "a" / "outbox", "9000000077");
  ASSERT_GT(player.size(), 7u) << "sign-up failed";
  // Five extra wheel lives an hour, asked for through both nodes in turn.
  std::vector<int> statuses;
  // Node a gets requests 0, 2, 4 and 6, node b gets 1, 3 and 5. Counted per node that is four and
  // three, both under the limit of five, and all would pass. Counted together, the sixth and
  // seventh are refused, one at each node.
  for (int i = 0; i < 7; ++i)
    statuses.push_back(gameAt((i % 2 == 0 ? a : b)->baseUrl(), "Ludo/AddSpinLife", player).status);
  EXPECT_EQ(statuses, (std::vector<int>{200, 200, 200, 200, 200, 429, 429}));
}

TEST_F(Cluster, AKilledNodeUnderFeeAndResultLoadLosesNoAcknowledgedCoinMove) {
  auto survivor = node("a"), victim = node("b");
  ASSERT_FALSE(survivor->baseUrl().empty() || victim->baseUrl().empty());
  // The order of the last two decides which node is killed, and the outbox has to be that of the
  // node that stays up.
  expectNoCoinMoveLostThroughAKill(database, dir.path() / "a" / "outbox", *survivor, *victim);
}

}  // namespace
}  // namespace ludo::server::testing
