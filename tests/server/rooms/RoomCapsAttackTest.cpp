// One account trying to break the lobby and grow the room service's memory,
// against a running server on loopback with small caps: huge lobby-listed
// properties, rooms that outlive their creator for weeks, create/leave loops
// and many accounts filling an application. Each is refused with a clear
// error, and lobby members keep getting lists no larger than the cap.
#include <gtest/gtest.h>

#include <filesystem>

#include "server/app/EmbeddedServer.h"
#include "server/app/ServerApp.h"
#include "tests/server/net/RawPeer.h"
#include "tests/server/net/RealtimeLogin.h"

namespace ludo::server::testing {
namespace {

using namespace protocol;
using namespace std::chrono_literals;

class RoomCapsAttack : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("ludo-roomcaps-" + std::to_string(::getpid()));
    ServerConfig config;
    config.roomLimits.listedPropertyBytesPerRoom = 256;
    config.roomLimits.lobbyMessageBytes = 2048;
    config.roomLimits.roomsPerUser = 3;
    config.roomLimits.roomsPerApp = 12;
    config.roomLimits.rooms = 14;
    config.roomLimits.maxEmptyRoomTtlMs = 60'000;
    config.roomLimits.maxPlayerTtlMs = 60'000;
    std::string error;
    server_ = EmbeddedServer::start(dir_, config, error);
    ASSERT_TRUE(server_) << error;
  }
  void TearDown() override {
    server_.reset();
    std::filesystem::remove_all(dir_);
  }
  // An authenticated peer; its Authenticated reply is already read.
  std::unique_ptr<RawPeer> player(const std::string& user, const std::string& app = "app") {
    auto peer = std::make_unique<RawPeer>(server_->realtimeUrl());
    EXPECT_TRUE(peer->waitOpen());
    peer->send(realtimeLogin(server_->app().realtimeSecret(), user, app));
    EXPECT_EQ(peer->replies(1).size(), 1u);
    return peer;
  }
  static RoomOptions listed(size_t bytes, uint32_t emptyTtlMs = 60'000) {
    RoomOptions o;
    o.emptyRoomTtlMs = emptyTtlMs;
    o.customProperties = {{"m", Value{std::string(bytes, 'x')}}};
    o.lobbyProperties = {"m"};
    return o;
  }
  // Sends `request` and returns the first reply of `peer` it has not returned yet.
  static RoomReply next(RawPeer& peer, const RoomRequest& request, size_t& seen) {
    peer.send(request);
    return following(peer, seen);
  }
  static RoomReply following(RawPeer& peer, size_t& seen) {
    auto replies = peer.replies(seen + 1);
    EXPECT_GT(replies.size(), seen);
    return replies.size() > seen ? replies[seen++] : RoomReply{};
  }

  std::filesystem::path dir_;
  std::unique_ptr<EmbeddedServer> server_;
};

void expectRefused(const RoomReply& reply, const std::string& words) {
  const auto* failed = std::get_if<OperationFailed>(&reply);
  ASSERT_NE(failed, nullptr);
  EXPECT_EQ(failed->operation, Operation::CreateRoom);
  EXPECT_EQ(failed->code, ErrorCode::InvalidArguments);
  EXPECT_NE(failed->message.find(words), std::string::npos) << failed->message;
}

TEST_F(RoomCapsAttack, OneAccountCannotFloodTheLobbyOrKeepRoomsForWeeks) {
  auto watcher = player("watcher");
  watcher->send(JoinLobby{});
  ASSERT_EQ(watcher->replies(3).size(), 3u);  // Authenticated, LobbyJoined, the (empty) list

  auto attacker = player("mallory");
  size_t seen = 1;
  expectRefused(next(*attacker, CreateRoom{"", listed(16 * 1024)}, seen), "lobby-listed properties");
  RoomOptions forever = listed(8);
  forever.emptyRoomTtlMs = 49u * 24 * 3600 * 1000;
  expectRefused(next(*attacker, CreateRoom{"", forever}, seen), "empty-room time-to-live");
  forever = listed(8);
  forever.playerTtlMs = 49u * 24 * 3600 * 1000;
  expectRefused(next(*attacker, CreateRoom{"", forever}, seen), "player time-to-live");

  // Create and leave: the rooms outlive the visit, so the account's cap stops the loop.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(std::holds_alternative<RoomCreated>(next(*attacker, CreateRoom{"", listed(200)}, seen)));
    ASSERT_TRUE(std::holds_alternative<RoomJoined>(following(*attacker, seen)));
    ASSERT_TRUE(std::holds_alternative<RoomLeft>(next(*attacker, LeaveRoom{}, seen)));
  }
  expectRefused(next(*attacker, CreateRoom{"", listed(200)}, seen), "this account has 3 rooms");
  // Growing a listed property past the cap after creation is refused too.
  auto host = player("host");
  size_t hostSeen = 1;
  ASSERT_TRUE(std::holds_alternative<RoomCreated>(next(*host, CreateRoom{"big", listed(8)}, hostSeen)));
  ASSERT_TRUE(std::holds_alternative<RoomJoined>(following(*host, hostSeen)));
  const auto grown = next(*host, SetRoomProperties{{{"m", Value{std::string(4096, 'y')}}}, {}, {}}, hostSeen);
  ASSERT_TRUE(std::holds_alternative<OperationFailed>(grown));
  EXPECT_EQ(std::get<OperationFailed>(grown).code, ErrorCode::InvalidArguments);

  // The watcher is still there (its pong comes, after any list) and no list it got was larger than the cap.
  const size_t seenByWatcher = watcher->replies(0).size();
  watcher->send(Ping{7});
  bool ponged = false;
  for (size_t n = seenByWatcher + 1; !ponged; ++n) {
    const auto replies = watcher->replies(n);
    if (replies.size() < n) break;
    ponged = std::holds_alternative<Pong>(replies[n - 1]);
  }
  EXPECT_TRUE(ponged);
  EXPECT_FALSE(watcher->closed());
  for (const auto& f : watcher->frames(0)) EXPECT_LE(f.size(), 2048u + 64);
}

TEST_F(RoomCapsAttack, ManyAccountsFillAnApplicationThenTheServiceButTheListStaysWithinItsCap) {
  auto watcher = player("watcher");
  watcher->send(JoinLobby{});
  ASSERT_EQ(watcher->replies(3).size(), 3u);

  std::vector<std::unique_ptr<RawPeer>> hosts;
  for (int i = 0; i < 12; ++i) {
    hosts.push_back(player("host" + std::to_string(i)));
    size_t seen = 1;
    ASSERT_TRUE(std::holds_alternative<RoomCreated>(next(*hosts.back(), CreateRoom{"", listed(200)}, seen)));
  }
  auto late = player("late");
  size_t seen = 1;
  expectRefused(next(*late, CreateRoom{"", listed(8)}, seen), "this application has 12 rooms");

  // Another application still has room until the whole service is full.
  auto other = player("elsewhere", "other-app");
  size_t otherSeen = 1;
  ASSERT_TRUE(std::holds_alternative<RoomCreated>(next(*other, CreateRoom{"", listed(8)}, otherSeen)));
  auto other2 = player("elsewhere2", "other-app");
  size_t other2Seen = 1;
  ASSERT_TRUE(std::holds_alternative<RoomCreated>(next(*other2, CreateRoom{"", listed(8)}, other2Seen)));
  auto other3 = player("elsewhere3", "other-app");
  size_t other3Seen = 1;
  expectRefused(next(*other3, CreateRoom{"", listed(8)}, other3Seen), "the service holds the most rooms");

  // Twelve rooms with 200-byte listed properties do not fit a 2 KiB list: it is trimmed.
  auto newcomer = player("newcomer");
  newcomer->send(JoinLobby{});
  const auto replies = newcomer->replies(3);
  ASSERT_EQ(replies.size(), 3u);
  const auto& list = std::get<RoomList>(replies.back());
  EXPECT_GT(list.rooms.size(), 0u);
  EXPECT_LT(list.rooms.size(), 12u);
  for (const auto& f : newcomer->frames(0)) EXPECT_LE(f.size(), 2048u + 64);
  for (const auto& f : watcher->frames(0)) EXPECT_LE(f.size(), 2048u + 64);
  EXPECT_FALSE(watcher->closed());
}

}  // namespace
}  // namespace ludo::server::testing
