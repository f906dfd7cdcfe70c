// Presence rules: a followed user's status goes to the follower once when the
// follow starts and then on every change; a dropped connection reads as
// offline (0). One connection per user: a newer login replaces the older.
#include "server/chat/ChatServer.h"

#include "protocol/FrameCodec.h"
#include "server/rooms/Admission.h"

namespace ludo::server {

using namespace protocol;

namespace {
constexpr size_t kMaxChannels = 32;
constexpr size_t kMaxChannelNameLength = 64;
constexpr size_t kMaxFollowed = 512;
constexpr size_t kMaxMessageLength = 4096;
}  // namespace

ChatServer::ChatServer(ChatServerConfig config)
    : ConnectionFront(
          {std::move(config.secret), config.silenceTimeout, config.authenticationTimeout, config.connectionsPerUser}) {}

std::string ChatServer::userKey(const std::string& partition, const std::string& userId) const {
  return partition + "|" + userId;
}

void ChatServer::leaving(Connection& c, TimePoint) {
  if (!c.authenticated) return;
  if (c.status != 0) notifyFollowers(c, 0);
  for (const auto& friendId : c.following) {
    auto f = followers_.find(userKey(c.partition, friendId));
    if (f == followers_.end()) continue;
    f->second.erase(c.id);
    if (f->second.empty()) followers_.erase(f);
  }
  if (auto o = online_.find(c.user); o != online_.end() && o->second == c.id) online_.erase(o);
}

void ChatServer::notifyFollowers(const Connection& c, int32_t status) {
  auto f = followers_.find(c.user);
  if (f == followers_.end()) return;
  const auto message = std::make_shared<const ChatReply>(StatusUpdate{c.userId, status});
  for (ConnectionId follower : f->second) outbox_.send(follower, message);
}

Decoded<ChatRequest> ChatServer::decode(std::string_view frame) { return decodeChatRequest(frame); }

// [SECTION] Requests

// One connection per user and application: a newer login replaces the older.
void ChatServer::admitting(Connection& c, const Authenticate& m, TimePoint now) {
  const std::string user = userKey(partitionOf(m), m.userId);
  if (auto o = online_.find(user); o != online_.end() && o->second != c.id) {
    if (auto old = connections_.find(o->second); old != connections_.end())
      disconnect(old->second, DisconnectCause::ReplacedByNewLogin, "the same user connected again", now);
  }
}

void ChatServer::admitted(Connection& c, const Authenticate&, TimePoint) {
  c.user = userKey(c.partition, c.userId);
  online_[c.user] = c.id;
}

void ChatServer::handle(Connection& c, const Subscribe& m, TimePoint) {
  for (const auto& channel : m.channels)
    if (channel.empty() || channel.size() > kMaxChannelNameLength) {
      fail(c, Operation::Subscribe, ErrorCode::InvalidArguments, "channel names are 1 to 64 characters");
      return;
    }
  std::set<std::string> after = c.channels;
  after.insert(m.channels.begin(), m.channels.end());
  if (after.size() > kMaxChannels) {
    fail(c, Operation::Subscribe, ErrorCode::InvalidArguments, "too many channels");
    return;
  }
  c.channels = std::move(after);
  outbox_.send(c.id, ChatReply{Subscribed{m.channels}});
}

void ChatServer::handle(Connection& c, const Unsubscribe& m, TimePoint) {
  for (const auto& channel : m.channels) c.channels.erase(channel);
  outbox_.send(c.id, ChatReply{Unsubscribed{m.channels}});
}

void ChatServer::handle(Connection& c, const SetStatus& m, TimePoint) {
  if (m.status == c.status) return;
  c.status = m.status;
  notifyFollowers(c, m.status);
}

void ChatServer::handle(Connection& c, const AddFriends& m, TimePoint) {
  for (const auto& id : m.userIds)
    if (id.empty() || id.size() > kMaxIdentityLength) {
      fail(c, Operation::AddFriends, ErrorCode::InvalidArguments, "user ids are 1 to 128 characters");
      return;
    }
  if (c.following.size() + m.userIds.size() > kMaxFollowed) {
    fail(c, Operation::AddFriends, ErrorCode::InvalidArguments, "too many followed users");
    return;
  }
  for (const auto& id : m.userIds) {
    c.following.insert(id);
    const std::string key = userKey(c.partition, id);
    followers_[key].insert(c.id);
    int32_t status = 0;
    if (auto o = online_.find(key); o != online_.end())
      if (auto f = connections_.find(o->second); f != connections_.end()) status = f->second.status;
    outbox_.send(c.id, ChatReply{StatusUpdate{id, status}});
  }
}

void ChatServer::handle(Connection& c, const RemoveFriends& m, TimePoint) {
  for (const auto& id : m.userIds) {
    c.following.erase(id);
    auto f = followers_.find(userKey(c.partition, id));
    if (f == followers_.end()) continue;
    f->second.erase(c.id);
    if (f->second.empty()) followers_.erase(f);
  }
}

void ChatServer::handle(Connection& c, const SendPrivateMessage& m, TimePoint) {
  if (m.target.empty() || m.target.size() > kMaxIdentityLength || m.text.size() > kMaxMessageLength) {
    fail(c, Operation::SendPrivateMessage, ErrorCode::InvalidArguments,
         "a private message needs a target id and at most 4096 bytes of text");
    return;
  }
  const auto message = std::make_shared<const ChatReply>(PrivateMessage{c.userId, m.target, m.text});
  // The sender's echo confirms the message left; the target gets it when online.
  outbox_.send(c.id, message);
  if (m.target == c.userId) return;
  if (auto o = online_.find(userKey(c.partition, m.target)); o != online_.end()) outbox_.send(o->second, message);
}

void ChatServer::tick(TimePoint now) { dropTimedOut(now); }

}  // namespace ludo::server
