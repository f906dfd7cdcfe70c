// A running ludo-server (embedded, real sockets on loopback) facing peers that
// send garbage, unknown operations, oversized messages, forged identities and
// events outside a room, while two well-behaved players keep playing.
#include <gtest/gtest.h>

#include <filesystem>

#include "protocol/RealtimeToken.h"
#include "server/app/EmbeddedServer.h"
#include "server/app/ServerApp.h"
#include "tests/server/net/RawPeer.h"

namespace ludo::server::testing {
namespace {

using namespace protocol;
using namespace std::chrono_literals;

// Sets misbehaving peers against an EmbeddedServer that is started anew for each test in its own
// directory. The first test walks a table: a row opens a fresh connection, logs in if asked, sends
// its raw bytes, and expects either a close with a cause or an error code on a connection that
// still answers a Ping. Two players share a room all the while and pass an event between them at
// the end. The second test packs one message with pings and counts the pongs.
class ServerBadInput : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("ludo-badinput-" + std::to_string(::getpid()));
    std::string error;
    server_ = EmbeddedServer::start(dir_, error);
    ASSERT_TRUE(server_) << error;
  }
  void TearDown() override {
    // The server goes first, since it works in the directory removed next.
    server_.reset();
    std::filesystem::remove_all(dir_);
  }
  // `user` is the name claimed and `tokenUser` the one the token is minted for. Honest peers pass
  // the same name twice; the forger passes two different ones.
  Authenticate login(const std::string& user, const std::string& tokenUser) {
    return Authenticate{
        "app",
        "1.4",
        user,
        {{"username", user},
         {"Token", mintRealtimeToken(server_->app().realtimeSecret(), tokenUser, WallClock::now() + 1h)}},
        user};
  }
  std::unique_ptr<RawPeer> player(const std::string& user) {
    auto peer = std::make_unique<RawPeer>(server_->realtimeUrl());
    EXPECT_TRUE(peer->waitOpen());
    // Does not wait for the answer, so the reply to this login is the first one in the caller's
    // replies().
    peer->send(login(user, user));
    return peer;
  }

  std::filesystem::path dir_;
  std::unique_ptr<EmbeddedServer> server_;
};

template <class M>
bool has(const std::vector<RoomReply>& replies) {
  for (const auto& r : replies)
    if (std::holds_alternative<M>(r)) return true;
  return false;
}

TEST_F(ServerBadInput, EachBadPeerGetsAnErrorOrIsClosedWhileAMatchGoesOn) {
  auto a = player("alice");
  auto b = player("bob");
  a->send(CreateRoom{"match", RoomOptions{}});
  // replies() counts from the start of the connection, so the answer to the login is one of these
  // three.
  ASSERT_TRUE(has<RoomJoined>(a->replies(3)));
  b->send(JoinRoom{"match", JoinMode::Join});
  ASSERT_TRUE(has<RoomJoined>(b->replies(2)));

  struct Case {
    const char* name;
    bool authenticate;
    std::string bytes;
    bool closes;
    ErrorCode error;        // expected OperationFailed code when the peer stays
    DisconnectCause cause;  // expected Disconnect cause when the server says one
  };
  // 71,680 bytes, more than the 65,536 that the ping test below gets through in one message.
  const std::string oversized(70 * 1024, 'x');
  const std::vector<Case> cases = {
      {"garbage", true, "\xc1\xc1\xc1", true, ErrorCode::None, DisconnectCause::ProtocolError},
      {"not an array", true, encodeFrame(RoomRequest{Ping{}}).substr(1), true, ErrorCode::None,
       DisconnectCause::ProtocolError},
      {"unknown operation", true, "\x91\xcc\xfa", false, ErrorCode::UnknownOperation, DisconnectCause::None},
      {"event outside a room", true,
       encodeFrame(RoomRequest{RaiseEvent{50, Value{std::string("6;0")}, Receivers::All}}), false,
       ErrorCode::InvalidOperation, DisconnectCause::None},
      {"before authenticating", false, encodeFrame(RoomRequest{JoinRoom{"match", JoinMode::Join}}), false,
       ErrorCode::NotAuthenticated, DisconnectCause::None},
      {"oversized message", true, oversized, true, ErrorCode::None, DisconnectCause::ProtocolError},
      {"oversized before authenticating", false, oversized, true, ErrorCode::None, DisconnectCause::ProtocolError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RawPeer bad(server_->realtimeUrl());
    ASSERT_TRUE(bad.waitOpen());
    // Number of replies received before the bad bytes go out: 1 after a login, otherwise 0.
    size_t before = 0;
    if (c.authenticate) {
      bad.send(login("mallory", "mallory"));
      ASSERT_TRUE(has<Authenticated>(bad.replies(1)));
      before = 1;
    }
    bad.sendBytes(c.bytes);
    if (c.closes) {
      EXPECT_TRUE(bad.waitClosed());
      if (c.cause != DisconnectCause::None) {
        // The peer is already closed, so this returns at once with all that came. The exact size
        // makes an extra reply fail the test and ensures that back() exists.
        const auto replies = bad.replies(before + 1);
        ASSERT_EQ(replies.size(), before + 1);
        EXPECT_EQ(std::get<Disconnect>(replies.back()).cause, c.cause);
      }
    } else {
      const auto replies = bad.replies(before + 1);
      ASSERT_EQ(replies.size(), before + 1);
      EXPECT_EQ(std::get<OperationFailed>(replies.back()).code, c.error);
      bad.send(Ping{5});
      // With a login this waits for three replies: the login's, the failure and the pong.
      EXPECT_TRUE(has<Pong>(bad.replies(before + 2))) << "the connection stays usable";
    }
  }

  // A token for someone else: refused, and the match never noticed any of it.
  RawPeer forger(server_->realtimeUrl());
  ASSERT_TRUE(forger.waitOpen());
  // Claims to be alice, who is already playing, with a token minted for mallory.
  forger.send(login("alice", "mallory"));
  EXPECT_TRUE(forger.waitClosed());
  EXPECT_EQ(std::get<Disconnect>(forger.replies(1).at(0)).cause, DisconnectCause::InvalidAuthentication);

  // Asking for 0 replies returns at once with what bob has so far. If that is 2, the event has to
  // be the third.
  const size_t seenByB = b->replies(0).size();
  a->send(RaiseEvent{50, Value{std::string("6;0")}, Receivers::Others});
  const auto atB = b->replies(seenByB + 1);
  ASSERT_EQ(atB.size(), seenByB + 1);
  EXPECT_EQ(std::get<EventReceived>(atB.back()).code, 50);
  EXPECT_FALSE(a->closed());
  EXPECT_FALSE(b->closed());
}

TEST_F(ServerBadInput, AMessagePackedWithPingsGetsOnePong) {
  auto peer = player("pinger");
  ASSERT_EQ(peer->replies(1).size(), 1u);
  const std::string ping = encodeFrame(RoomRequest{Ping{}});
  std::string flood;
  while (flood.size() + ping.size() <= 64 * 1024) flood += ping;
  // 65,536 / 3 is 21,845 and a remainder, so this holds only if a ping frame takes at most three
  // bytes. It guards against a flood too small to prove anything.
  ASSERT_GE(flood.size() / ping.size(), 21'845u);
  peer->sendBytes(flood);
  // A marker whose pong can be told apart by its time, 9.
  peer->send(Ping{9});
  // Replies keep their order: any extra pong for the flood would arrive before the last one.
  const auto replies = peer->replies(3);
  // One for the login, one for the whole flood and one for the marker.
  ASSERT_EQ(replies.size(), 3u);
  EXPECT_TRUE(std::holds_alternative<Pong>(replies[1]));
  EXPECT_EQ(std::get<Pong>(replies[2]).clientTimeMs, 9u);
  EXPECT_FALSE(peer->closed());
}

}  // namespace
}  // namespace ludo::server::testing
