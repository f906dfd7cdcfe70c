// Attacks on the network front of a running server on loopback, with small
// caps: one address opening connection after connection, one account opening
// many sessions, and room members that never read while a sender relays
// large events to them. Each is refused or dropped, and well-behaved peers
// carry on.
#include <gtest/gtest.h>

#include <filesystem>

#include "server/app/EmbeddedServer.h"
#include "server/app/ServerApp.h"
#include "tests/server/net/PlainSocket.h"
#include "tests/server/net/RawPeer.h"
#include "tests/server/net/RealtimeLogin.h"

namespace ludo::server::testing {
namespace {

using namespace protocol;
using namespace std::chrono_literals;

// The blank line ends the head and a GET has no body here, so this is a complete request.
const std::string kHealth = "GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

// Each test calls start() itself because the caps differ from test to test. login() and player()
// use the running server, so they come after it.
class ConnectionAttack : public ::testing::Test {
 protected:
  void start(const ServerConfig& config) {
    // The process id keeps test programs that run at the same time apart. Tests within one process
    // share the path, which TearDown clears between them.
    dir_ = std::filesystem::temp_directory_path() / ("ludo-connattack-" + std::to_string(::getpid()));
    std::string error;
    server_ = EmbeddedServer::start(dir_, config, error);
    ASSERT_TRUE(server_) << error;
    const auto address = server_->address();
    port_ = static_cast<uint16_t>(std::stoi(address.substr(address.rfind(':') + 1)));
  }
  void TearDown() override {
    // The server goes first, so that it is no longer using the folder when that is deleted.
    server_.reset();
    std::filesystem::remove_all(dir_);
  }
  Authenticate login(const std::string& user) { return realtimeLogin(server_->app().realtimeSecret(), user); }
  // Sends the login without waiting for the answer, so Authenticated is still to come as the first
  // reply and the callers' counts include it.
  std::unique_ptr<RawPeer> player(const std::string& user) {
    auto peer = std::make_unique<RawPeer>(server_->realtimeUrl());
    EXPECT_TRUE(peer->waitOpen());
    peer->send(login(user));
    return peer;
  }

  std::filesystem::path dir_;
  std::unique_ptr<EmbeddedServer> server_;
  uint16_t port_ = 0;
};

TEST_F(ConnectionAttack, OneAddressGetsA503PastItsCapAndIsServedAgainOnceItClosesOne) {
  ServerConfig config;
  config.connectionLimits.perAddress = 4;
  start(config);
  std::vector<std::unique_ptr<PlainSocket>> idle;
  for (int i = 0; i < 4; ++i) idle.push_back(std::make_unique<PlainSocket>(port_));
  // An answer on the fourth connection shows that the server has taken it on before the fifth one
  // arrives.
  ASSERT_TRUE(idle[3]->write(kHealth));
  ASSERT_NE(idle[3]->readUntil("\r\n\r\n").find("200 OK"), std::string::npos);

  PlainSocket fifth(port_);
  const std::string refused = fifth.readUntil("\r\n\r\n");
  // rfind with position 0 matches only at the start, so this is a prefix test. The fifth socket
  // has written nothing at this point.
  EXPECT_EQ(refused.rfind("HTTP/1.1 503", 0), 0u) << refused << " (answered before it asks anything)";
  EXPECT_NE(refused.find("Retry-After"), std::string::npos);
  EXPECT_TRUE(fifth.peerCloses());

  // Destroying one of the four sockets gives a place back to the address.
  idle.erase(idle.begin());
  // Each try needs a new connection, because a refused one is closed by the server. The first 200
  // ends the test; only 50 failed tries lead to the failure below.
  for (int attempt = 0; attempt < 50; ++attempt) {  // the server learns of the close asynchronously
    PlainSocket probe(port_);
    probe.write(kHealth);
    if (probe.readUntil("\r\n\r\n").find("200 OK") != std::string::npos) return;
    std::this_thread::sleep_for(10ms);
  }
  ADD_FAILURE() << "no connection served after one closed";
}

TEST_F(ConnectionAttack, OneAccountMayHoldOnlyItsShareOfRealtimeConnections) {
  ServerConfig config;
  config.roomLimits.connectionsPerUser = 2;
  start(config);
  auto first = player("mallory");
  auto second = player("mallory");
  // Waiting for both logins settles which session is the surplus one. Without it the third could
  // be authenticated before the second.
  ASSERT_TRUE(std::holds_alternative<Authenticated>(first->replies(1).at(0)));
  ASSERT_TRUE(std::holds_alternative<Authenticated>(second->replies(1).at(0)));
  auto third = player("mallory");
  const auto replies = third->replies(1);
  ASSERT_EQ(replies.size(), 1u);
  const auto& failed = std::get<OperationFailed>(replies[0]);
  EXPECT_EQ(failed.operation, Operation::Authenticate);
  EXPECT_NE(failed.message.find("connections open"), std::string::npos) << failed.message;
  EXPECT_TRUE(third->waitClosed());
  // Another user from the same address gets in, so the refusal above belongs to the account and
  // not to the address.
  auto someoneElse = player("alice");
  EXPECT_TRUE(std::holds_alternative<Authenticated>(someoneElse->replies(1).at(0)));

  // Chat keeps one connection per application; other application ids do not add up without end.
  auto chat = [&](const std::string& app) {
    auto peer = std::make_unique<RawPeer>(server_->chatUrl());
    EXPECT_TRUE(peer->waitOpen());
    // The user stays the same in all three calls and only the application id changes.
    auto request = login("mallory");
    request.appId = app;
    peer->sendBytes(encodeFrame(ChatRequest{request}));
    const auto frames = peer->frames(1);
    EXPECT_EQ(frames.size(), 1u);
    auto reply = frames.empty() ? Decoded<ChatReply>{} : decodeChatReply(frames[0]);
    // The peer is handed back with the reply to keep its connection open. If it ended here, its
    // place would be free again and the third login would have no full share to meet.
    return std::make_pair(std::move(peer), reply.message);
  };
  // The two realtime sessions are still open, yet two chat sessions are accepted as well, so the
  // share of two applies to chat separately.
  auto [chat1, first1] = chat("one");
  auto [chat2, first2] = chat("two");
  auto [chat3, first3] = chat("three");
  EXPECT_TRUE(first1 && std::holds_alternative<Authenticated>(*first1));
  EXPECT_TRUE(first2 && std::holds_alternative<Authenticated>(*first2));
  EXPECT_TRUE(first3 && std::holds_alternative<OperationFailed>(*first3));
  EXPECT_TRUE(chat3->waitClosed());
}

TEST_F(ConnectionAttack, MembersThatNeverReadAreDroppedOnceTheServersQueuesHoldTheirCap) {
  ServerConfig config;
  config.connectionLimits.queuedBytesTotal = 256 * 1024;  // far below what the non-readers would pin
  start(config);
  auto sender = player("sender");
  sender->send(CreateRoom{"r", RoomOptions{}});
  // Waiting for all three replies makes sure the room exists before anyone tries to join it.
  ASSERT_EQ(sender->replies(3).size(), 3u);  // Authenticated, RoomCreated, RoomJoined
  auto reader = player("reader");
  reader->send(JoinRoom{"r", JoinMode::Join});
  ASSERT_EQ(reader->replies(2).size(), 2u);

  constexpr int kNonReaders = 6;
  std::vector<std::unique_ptr<PlainSocket>> stuck;
  for (int i = 0; i < kNonReaders; ++i) {
    stuck.push_back(std::make_unique<PlainSocket>(port_, 4096));
    ASSERT_NE(stuck.back()->upgrade("/realtime").find("101"), std::string::npos);
    // These sockets read nothing after the upgrade answer until the final check, so what the
    // server sends them piles up.
    stuck.back()->sendMessage(encodeFrame(RoomRequest{login("idle" + std::to_string(i))}));
    stuck.back()->sendMessage(encodeFrame(RoomRequest{JoinRoom{"r", JoinMode::Join}}));
  }
  // Authenticated, RoomCreated, RoomJoined, then one PlayerEntered per other member.
  ASSERT_EQ(sender->replies(4 + kNonReaders).size(), 4u + kNonReaders);

  // 4 MB to every member: less than one connection's cap (4 MiB), but six
  // stuck copies would be 24 MB; the server's total cap drops them instead.
  constexpr int kEvents = 250;
  // 250 events of 16,000 bytes make 4,000,000 bytes, against 4,194,304 in 4 MiB. That leaves about
  // 777 bytes an event for framing before a connection's own cap could be the cause of the drop.
  const std::string big(16 * 1000, 'e');
  for (int i = 0; i < kEvents; ++i) sender->send(RaiseEvent{60, Value{big}, Receivers::Others});
  // Authenticated, RoomJoined, each non-reader entering and (once dropped) leaving, the events.
  const auto got = reader->replies(2 + 2 * kNonReaders + kEvents);
  size_t events = 0;
  // The reader waits for 2 + 12 + 250 = 264 replies. Notices of members leaving can arrive between
  // the events, so the events are counted by type and not by position.
  for (const auto& r : got) events += std::holds_alternative<EventReceived>(r);
  EXPECT_EQ(events, static_cast<size_t>(kEvents)) << "the reading member got everything, in order";
  EXPECT_FALSE(reader->closed());
  for (auto& s : stuck) EXPECT_TRUE(s->peerCloses()) << "a member that never reads is dropped";
}

TEST_F(ConnectionAttack, MalformedHttpGetsA400AndApiPathsIgnoreCase) {
  start(ServerConfig{});
  struct Case {
    const char* name;
    std::string request;
    const char* status;
  };
  const std::vector<Case> cases = {
      {"not HTTP", "\x16\x03\x01 hello\r\n\r\n", "HTTP/1.1 400"},
      {"bad header", "GET /health HTTP/1.1\r\nHost 127.0.0.1\r\n\r\n", "HTTP/1.1 400"},
      {"bad version", "GET /health HTTP/9\r\n\r\n", "HTTP/1.1 400"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlainSocket s(port_);
    s.write(c.request);
    EXPECT_EQ(s.readUntil("\r\n\r\n").rfind(c.status, 0), 0u);
    EXPECT_TRUE(s.peerCloses());
  }
  // Returns just the status line, such as "HTTP/1.1 200 OK", from a new connection for each path.
  auto statusOf = [&](const std::string& path) {
    PlainSocket s(port_);
    s.write("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    const std::string head = s.readUntil("\r\n\r\n");
    return head.substr(0, head.find("\r\n"));
  };
  const std::string lower = statusOf("/api/Ludo/GetAppversion");
  EXPECT_EQ(statusOf("/API/Ludo/GetAppversion"), lower);
  EXPECT_EQ(statusOf("/Api/ludo/getappversion"), lower);
  // Three equal status lines would also come from three unknown paths, so a 404 has to be ruled
  // out separately.
  EXPECT_EQ(lower.find("404"), std::string::npos) << lower;
}

}  // namespace
}  // namespace ludo::server::testing
