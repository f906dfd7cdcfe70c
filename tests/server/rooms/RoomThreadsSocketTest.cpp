// A server with four network threads on loopback: players whose connections
// land on different threads meet in one room by random join without
// overfilling it, hear each other, friends see each other's presence, and
// the server stops cleanly with everyone still connected. Run under
// ThreadSanitizer too (see server/README.md).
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

class RoomThreadsOnSockets : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("ludo-threads-" + std::to_string(::getpid()));
    ServerConfig config;
    config.threads = 4;
    std::string error;
    server_ = EmbeddedServer::start(dir_, config, error);
    ASSERT_TRUE(server_) << error;
  }
  void TearDown() override {
    server_.reset();
    std::filesystem::remove_all(dir_);
  }
  Authenticate login(const std::string& user) { return realtimeLogin(server_->app().realtimeSecret(), user); }
  std::unique_ptr<RawPeer> peer(const std::string& url, const std::string& user) {
    auto p = std::make_unique<RawPeer>(url);
    EXPECT_TRUE(p->waitOpen());
    p->sendBytes(encodeFrame(RoomRequest{login(user)}));
    return p;
  }
  // The chat replies `p` got, once there are `n` (or after 5 s).
  static std::vector<ChatReply> chatReplies(RawPeer& p, size_t n) {
    std::vector<ChatReply> out;
    for (int attempt = 0; attempt < 500; ++attempt) {
      out.clear();
      for (const auto& f : p.frames(0)) {
        std::vector<std::string_view> parts;
        if (!splitFrames(f, parts)) continue;
        for (const auto part : parts)
          if (auto d = decodeChatReply(part); d.message) out.push_back(*d.message);
      }
      if (out.size() >= n) break;
      std::this_thread::sleep_for(10ms);
    }
    return out;
  }
  template <class M>
  static size_t count(const std::vector<RoomReply>& replies) {
    return static_cast<size_t>(
        std::count_if(replies.begin(), replies.end(), [](const RoomReply& r) { return std::holds_alternative<M>(r); }));
  }

  std::filesystem::path dir_;
  std::unique_ptr<EmbeddedServer> server_;
};

TEST_F(RoomThreadsOnSockets, RandomJoinsFromEveryThreadFillOneRoomWhoseMembersHearEachOther) {
  RoomOptions options;
  options.maxPlayers = 4;
  options.customProperties = {{"m", Value{std::string("QuickTwoPlayer50")}}};
  // Connections are dealt to the threads in turn: eight in a row cover all four twice.
  auto creator = peer(server_->realtimeUrl(), "creator");
  ASSERT_EQ(creator->replies(1).size(), 1u);
  creator->send(CreateRoom{"", options});
  ASSERT_EQ(count<RoomJoined>(creator->replies(3)), 1u);
  std::vector<std::unique_ptr<RawPeer>> joiners;
  for (int i = 0; i < 7; ++i) joiners.push_back(peer(server_->realtimeUrl(), "j" + std::to_string(i)));
  for (auto& j : joiners) ASSERT_EQ(j->replies(1).size(), 1u);
  for (auto& j : joiners) j->send(JoinRandomRoom{{{"m", Value{std::string("QuickTwoPlayer50")}}}, 4});
  std::vector<RawPeer*> seated;
  size_t refused = 0;
  for (auto& j : joiners) {
    const auto replies = j->replies(2);
    if (count<RoomJoined>(replies)) seated.push_back(j.get());
    refused += count<OperationFailed>(replies);
  }
  EXPECT_EQ(seated.size(), 3u) << "three free places, however the joins crossed";
  EXPECT_EQ(refused, 4u);

  // Everyone in the room hears an event to all, the sender too.
  std::vector<size_t> before;
  for (auto* s : seated) before.push_back(s->replies(0).size());
  seated[0]->send(RaiseEvent{183, Value{std::string("0;1")}, Receivers::All});
  for (size_t i = 0; i < seated.size(); ++i) {
    const auto replies = seated[i]->replies(before[i] + 1);
    EXPECT_GE(count<EventReceived>(replies), 1u) << "member " << i;
  }
  EXPECT_GE(count<EventReceived>(creator->replies(4 + 3)), 1u);
}

TEST_F(RoomThreadsOnSockets, FriendsOnDifferentThreadsSeeEachOthersPresenceAndTheServerStopsWithThemConnected) {
  std::vector<std::unique_ptr<RawPeer>> users;
  for (int i = 0; i < 4; ++i) users.push_back(peer(server_->chatUrl(), "u" + std::to_string(i)));
  for (auto& u : users) ASSERT_EQ(chatReplies(*u, 1).size(), 1u);
  users[0]->sendBytes(encodeFrame(ChatRequest{AddFriends{{"u1", "u2", "u3"}}}));
  ASSERT_EQ(chatReplies(*users[0], 4).size(), 4u);
  for (int i = 1; i < 4; ++i) users[i]->sendBytes(encodeFrame(ChatRequest{SetStatus{2}}));
  std::vector<std::pair<std::string, int32_t>> seen;
  for (const auto& r : chatReplies(*users[0], 7))
    if (const auto* s = std::get_if<StatusUpdate>(&r); s && s->status == 2) seen.emplace_back(s->userId, s->status);
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, int32_t>>{{"u1", 2}, {"u2", 2}, {"u3", 2}}));
  server_.reset();  // stops all four threads with every connection open
}

}  // namespace
}  // namespace ludo::server::testing
