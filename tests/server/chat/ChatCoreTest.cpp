// Presence, friends and private messages, driven through the chat core.
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <set>

#include "protocol/RealtimeToken.h"
#include "server/chat/ChatServer.h"
#include "tests/server/support/ReplyInboxes.h"

namespace ludo::server {
namespace {

using namespace protocol;
using namespace std::chrono_literals;

// Signs the tokens that connect mints and is the secret the core checks them with, so a token
// minted with any other is refused.
constexpr const char* kSecret = "chat-test-secret";

// Drives the core with no sockets and no real clock: a test picks the connection, hands over a
// request and reads what landed in that connection's inbox. The core only queues its replies, so
// each step that may cause some has to end in collect.
class ChatRules : public ::testing::Test, public testing::ReplyInboxes<ChatReply> {
 protected:
  explicit ChatRules(ChatServerConfig config = ChatServerConfig{kSecret}) : core_(std::move(config)) {}

  // Logs in with a token good for one hour unless the test brings its own. The id is returned even
  // when the login is refused, so a test can read the Disconnect from that inbox.
  ConnectionId connect(const std::string& user, std::string token = {}) {
    const ConnectionId id = next_++;
    core_.open(id, now_);
    if (token.empty()) token = mintRealtimeToken(kSecret, user, now_ + 1h);
    send(id, Authenticate{"chat", "1.4", user, {{"username", user}, {"Token", token}}, user});
    return id;
  }
  void send(ConnectionId id, ChatRequest request) {
    core_.receive(id, request, now_);
    collect();
  }
  void drop(ConnectionId id) {
    core_.closed(id, now_);
    collect();
  }
  // Takes the updates out of the inbox, so a second call shows only what arrived since the first,
  // in order of arrival.
  std::vector<std::pair<std::string, int32_t>> statuses(ConnectionId id) {
    std::vector<std::pair<std::string, int32_t>> out;
    for (const auto& s : takeOf<StatusUpdate>(id)) out.emplace_back(s.userId, s.status);
    return out;
  }
  // Moves the queued replies to the inboxes. A connection the core wants closed is only noted in
  // closed_; the core is not told that it closed, as drop would do.
  void collect() {
    for (auto& d : core_.outbox().take()) {
      deliver(d.to, *d.message);
      if (d.after == AfterSend::Close) closed_.insert(d.to);
    }
  }

  ChatServer core_;
  // Moves only when a test moves it. Tokens are minted against it too, so their expiry does not
  // depend on the day the test runs.
  ChatServer::TimePoint now_{std::chrono::seconds(1'800'000'000)};
  ConnectionId next_ = 1;
  std::set<ConnectionId> closed_;
};

using Status = std::vector<std::pair<std::string, int32_t>>;

TEST_F(ChatRules, AFollowerGetsTheStatusOnFollowOnEveryChangeAndOfflineOnDrop) {
  const ConnectionId a = connect("alice");
  const ConnectionId b = connect("bob");
  send(b, SetStatus{2});
  send(a, AddFriends{{"bob", "carol"}});
  EXPECT_EQ(statuses(a), (Status{{"bob", 2}, {"carol", 0}})) << "carol is not connected: offline";

  const ConnectionId c = connect("carol");
  send(c, SetStatus{2});
  // Carol's login alone sends Alice nothing; her first update is the 2 she sets. Bob's 5 is sent
  // twice but must arrive once.
  send(b, SetStatus{5});
  send(b, SetStatus{5});  // no change, no update
  EXPECT_EQ(statuses(a), (Status{{"carol", 2}, {"bob", 5}}));

  drop(b);
  EXPECT_EQ(statuses(a), (Status{{"bob", 0}}));

  // Carol stays connected and changes her status, so silence here can only come from the
  // unfollowing.
  send(a, RemoveFriends{{"carol"}});
  send(c, SetStatus{3});
  EXPECT_TRUE(statuses(a).empty());
}

TEST_F(ChatRules, PrivateMessagesReachTheTargetAndEchoToTheSender) {
  const ConnectionId a = connect("alice");
  const ConnectionId b = connect("bob");
  // Clears what the logins left behind, so the checks below see only what the message caused.
  take(a);
  take(b);
  send(a, SendPrivateMessage{"bob", "INVITE_TO_PLAY_PRIVATE;Alice;100;abc"});
  const auto atB = takeOf<PrivateMessage>(b);
  ASSERT_EQ(atB.size(), 1u);
  EXPECT_EQ(atB[0].sender, "alice");
  EXPECT_EQ(atB[0].target, "bob");
  EXPECT_EQ(atB[0].text, "INVITE_TO_PLAY_PRIVATE;Alice;100;abc");
  const auto echo = takeOf<PrivateMessage>(a);
  ASSERT_EQ(echo.size(), 1u);
  EXPECT_EQ(echo[0].sender, "alice");

  // To someone offline: only the echo.
  send(a, SendPrivateMessage{"nobody", "hi"});
  EXPECT_EQ(takeOf<PrivateMessage>(a).size(), 1u);
  EXPECT_TRUE(take(b).empty());
}

TEST_F(ChatRules, SubscriptionsAreConfirmedAndBadInputIsRefusedWithoutHarm) {
  const ConnectionId a = connect("alice");
  take(a);
  send(a, Subscribe{{"invitationsChannel"}});
  EXPECT_EQ(takeOf<Subscribed>(a).at(0).channels, std::vector<std::string>{"invitationsChannel"});

  // 5000 bytes is over the 4096 a private message may have. The refusal is an answer and not a
  // disconnect, so the same connection goes on to the next request.
  send(a, SendPrivateMessage{"bob", std::string(5000, 'x')});
  EXPECT_EQ(takeOf<OperationFailed>(a).at(0).code, ErrorCode::InvalidArguments);
  send(a, Subscribe{{std::string(100, 'c')}});
  EXPECT_EQ(takeOf<OperationFailed>(a).at(0).code, ErrorCode::InvalidArguments);

  // Opened but never authenticated, which connect cannot do. A well-formed request gets a refusal;
  // the frame after it that cannot be read ends the connection.
  const ConnectionId stranger = next_++;
  core_.open(stranger, now_);
  send(stranger, SetStatus{2});
  EXPECT_EQ(takeOf<OperationFailed>(stranger).at(0).code, ErrorCode::NotAuthenticated);
  // Raw bytes bypass send, which takes only decoded requests, so the replies have to be collected
  // by hand.
  core_.receiveFrame(stranger, "\x93\x01", now_);
  collect();
  EXPECT_EQ(takeOf<Disconnect>(stranger).at(0).cause, DisconnectCause::ProtocolError);
  EXPECT_TRUE(take(a).empty());
}

TEST_F(ChatRules, StatusesOutsideTheRangeAndEmptyMessagesAreRefusedWithAReason) {
  const ConnectionId a = connect("alice");
  const ConnectionId b = connect("bob");
  // Bob follows Alice and is also the target of her message, so his inbox would show any refused
  // input that leaked through.
  send(b, AddFriends{{"alice"}});
  take(a);
  take(b);
  // One below the range, one above it and the largest value the type holds; 255, the top of the
  // range, is accepted at the end.
  for (int32_t status : {-1, 256, std::numeric_limits<int32_t>::max()}) {
    send(a, SetStatus{status});
    const auto refused = takeOf<OperationFailed>(a);
    ASSERT_EQ(refused.size(), 1u) << status;
    EXPECT_EQ(refused[0].code, ErrorCode::InvalidArguments);
    EXPECT_EQ(refused[0].message, "a status is a number from 0 to 255");
  }
  send(a, SendPrivateMessage{"bob", ""});
  EXPECT_EQ(takeOf<OperationFailed>(a).at(0).message,
            "a private message needs a target id and 1 to 4096 bytes of text");
  EXPECT_TRUE(take(b).empty()) << "nothing refused reaches a follower or the target";
  send(a, SetStatus{255});
  EXPECT_EQ(statuses(b), (Status{{"alice", 255}}));
}

TEST_F(ChatRules, AConnectionThatFallsSilentReadsOfflineToFollowersAfterTheTimeOut) {
  const ConnectionId a = connect("alice");
  const ConnectionId b = connect("bob");
  send(a, SetStatus{2});
  send(b, AddFriends{{"alice"}});
  take(b);
  // Alice was last heard at 0 s. The tick at 15 s must keep her and the one at 21 s must drop her,
  // so the time-out has to lie between the two. Bob pings before each tick so that he does not
  // time out himself.
  now_ += 15s;
  send(b, Ping{});
  core_.tick(now_);
  collect();
  EXPECT_TRUE(statuses(b).empty()) << "still within the time-out";
  now_ += 6s;
  send(b, Ping{});
  core_.tick(now_);
  collect();
  EXPECT_EQ(statuses(b), (Status{{"alice", 0}}));
  EXPECT_TRUE(closed_.count(a));
}

TEST_F(ChatRules, RefusesBadTokensAndANewLoginReplacesTheOldConnection) {
  const ConnectionId forged = connect("alice", mintRealtimeToken("wrong", "alice", now_ + 1h));
  EXPECT_EQ(takeOf<Disconnect>(forged).at(0).cause, DisconnectCause::InvalidAuthentication);
  // Signed with the right secret but one second past its expiry, so the cause differs from that of
  // the forged token.
  const ConnectionId expired = connect("alice", mintRealtimeToken(kSecret, "alice", now_ - 1s));
  EXPECT_EQ(takeOf<Disconnect>(expired).at(0).cause, DisconnectCause::AuthenticationExpired);

  const ConnectionId watcher = connect("watcher");
  const ConnectionId first = connect("alice");
  send(first, SetStatus{2});
  send(watcher, AddFriends{{"alice"}});
  take(watcher);
  // The new login does not inherit the status 2 of the old one: the watcher sees Alice go to 0,
  // and to 2 again only once the second connection sets it.
  const ConnectionId second = connect("alice");
  EXPECT_EQ(takeOf<Disconnect>(first).at(0).cause, DisconnectCause::ReplacedByNewLogin);
  EXPECT_TRUE(closed_.count(first));
  EXPECT_EQ(statuses(watcher), (Status{{"alice", 0}}));
  send(second, SetStatus{2});
  EXPECT_EQ(statuses(watcher), (Status{{"alice", 2}}));
}

// [SECTION] A node of a cluster, over a scripted relay to the other nodes

class ScriptedRelay : public PresenceRelay {
 public:
  // Messages are written to the same list, so a test can check the order of both kinds together.
  void statusChanged(const std::string& userKey, int32_t status) override {
    told.push_back(userKey + " " + std::to_string(status));
  }
  // Users missing from the map are left out of the answer, not reported as 0; the core itself must
  // read them as offline.
  std::map<std::string, int32_t> statusesOf(const std::vector<std::string>& userKeys) override {
    std::map<std::string, int32_t> out;
    for (const auto& key : userKeys)
      if (auto found = elsewhere.find(key); found != elsewhere.end()) out.insert(*found);
    return out;
  }
  void sendPrivateMessage(const std::string& targetKey, const PrivateMessage& message) override {
    told.push_back("message to " + targetKey + " from " + message.sender + ": " + message.text);
  }

  std::vector<std::string> told;
  std::map<std::string, int32_t> elsewhere;  // statuses of users on other nodes
};

// A base class and not a member, because bases are built in the order they are listed and before
// members: the relay has to exist when ChatRules is given its configuration.
struct RelayHolder {
  std::shared_ptr<ScriptedRelay> relay = std::make_shared<ScriptedRelay>();
};

ChatServerConfig withRelay(std::shared_ptr<ScriptedRelay> relay) {
  ChatServerConfig config{kSecret};
  config.relay = std::move(relay);
  return config;
}

class ChatInACluster : private RelayHolder, public ChatRules {
 protected:
  ChatInACluster() : ChatRules(withRelay(relay)) {}
  ScriptedRelay& others() { return *relay; }
  // Has to match the "chat" and "1.4" that connect sends in Authenticate; if either changes there,
  // the keys here no longer name the same users.
  static std::string key(const std::string& user) { return "4:chat/1.4|" + user; }
  void tick(std::chrono::milliseconds after) {
    now_ += after;
    core_.tick(now_);
    collect();
  }
};

TEST_F(ChatInACluster, UsersOnOtherNodesAreFollowedLikeLocalOnes) {
  // Set before Alice follows anyone, as the follow itself reads the statuses from the relay.
  others().elsewhere[key("bob")] = 2;
  const ConnectionId a = connect("alice");
  send(a, AddFriends{{"bob", "carol"}});
  EXPECT_EQ(statuses(a), (Status{{"bob", 2}, {"carol", 0}})) << "read from the other nodes";

  // News from another node reaches the followers once per change; news of a user connected here is ignored.
  core_.remoteStatus(key("carol"), 3);
  core_.remoteStatus(key("carol"), 3);
  const ConnectionId b = connect("bob");
  // Bob is connected here by now, so a 0 from another node must not reach Alice.
  core_.remoteStatus(key("bob"), 0);
  collect();
  EXPECT_EQ(statuses(a), (Status{{"carol", 3}}));

  // Carol's node dies without a word: the next re-read of the directory says she is gone.
  tick(std::chrono::milliseconds(2'000));
  // Carol's 3 came only as news and was never put in elsewhere, so the re-read does not find her
  // and she falls back to 0.
  EXPECT_EQ(statuses(a), (Status{{"carol", 0}}));

  // What happens here is told to the other nodes; a message to a user not here goes through them.
  send(b, SetStatus{4});
  send(a, SendPrivateMessage{"dave", "rematch?"});
  // The target is taken from the key, not from the message: "ignored" arrives as "alice".
  core_.remotePrivateMessage(key("alice"), PrivateMessage{"erin", "ignored", "hello"});
  collect();
  // Just these two entries: the message that came in from another node is not passed on again.
  EXPECT_EQ(others().told,
            (std::vector<std::string>{key("bob") + " 4", "message to " + key("dave") + " from alice: rematch?"}));
  const auto received = takeOf<PrivateMessage>(a);
  ASSERT_EQ(received.size(), 2u);  // the echo of her own, then Erin's
  EXPECT_EQ(received[1].sender, "erin");
  EXPECT_EQ(received[1].target, "alice");
}

}  // namespace
}  // namespace ludo::server
