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

uint64_t millisSinceEpoch(ChatServer::TimePoint t) {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count());
}
}  // namespace

ChatServer::ChatServer(ChatServerConfig config) : config_(std::move(config)) {}

std::string ChatServer::userKey(const std::string& partition, const std::string& userId) const {
  return partition + "|" + userId;
}

void ChatServer::open(ConnectionId id, TimePoint now) {
  // An id still in use means its close was never reported: finish that connection first.
  if (connections_.count(id)) closed(id, now);
  Connection c;
  c.id = id;
  c.opened = now;
  c.lastHeard = now;
  connections_[id] = std::move(c);
}

void ChatServer::receiveFrame(ConnectionId id, std::string_view frame, TimePoint now) {
  auto it = connections_.find(id);
  if (it == connections_.end()) return;
  auto decoded = decodeChatRequest(frame);
  switch (decoded.status) {
    case DecodeStatus::Ok: receive(id, *decoded.message, now); return;
    case DecodeStatus::UnknownTag:
      it->second.lastHeard = now;
      fail(it->second, Operation::Other, ErrorCode::UnknownOperation, decoded.error);
      return;
    case DecodeStatus::Malformed:
      disconnect(it->second, DisconnectCause::ProtocolError, "malformed frame: " + decoded.error, now);
      return;
  }
}

void ChatServer::refuseOversized(ConnectionId id, TimePoint now) {
  if (auto it = connections_.find(id); it != connections_.end())
    disconnect(it->second, DisconnectCause::ProtocolError, "message larger than the server accepts", now);
}

void ChatServer::receive(ConnectionId id, const ChatRequest& request, TimePoint now) {
  auto it = connections_.find(id);
  if (it == connections_.end()) return;
  Connection& c = it->second;
  c.lastHeard = now;
  if (!c.authenticated && !std::holds_alternative<Authenticate>(request) && !std::holds_alternative<Ping>(request)) {
    fail(c, Operation::Other, ErrorCode::NotAuthenticated, "authenticate first");
    return;
  }
  std::visit([&](const auto& m) { handle(c, m, now); }, request);
}

void ChatServer::closed(ConnectionId id, TimePoint) {
  auto it = connections_.find(id);
  if (it == connections_.end()) return;
  Connection& c = it->second;
  if (c.authenticated) {
    if (c.status != 0) notifyFollowers(c, 0);
    for (const auto& friendId : c.following) {
      auto f = followers_.find(userKey(c.partition, friendId));
      if (f == followers_.end()) continue;
      f->second.erase(c.id);
      if (f->second.empty()) followers_.erase(f);
    }
    if (auto o = online_.find(c.user); o != online_.end() && o->second == c.id) online_.erase(o);
    if (auto u = connectionsByUser_.find(c.userId); u != connectionsByUser_.end() && --u->second == 0)
      connectionsByUser_.erase(u);
  }
  connections_.erase(it);
}

void ChatServer::fail(Connection& c, Operation op, ErrorCode code, std::string message) {
  outbox_.send(c.id, ChatReply{OperationFailed{op, code, std::move(message)}});
}

void ChatServer::disconnect(Connection& c, DisconnectCause cause, std::string message, TimePoint now) {
  outbox_.send(c.id, ChatReply{Disconnect{cause, std::move(message)}}, AfterSend::Close);
  closed(c.id, now);
}

void ChatServer::notifyFollowers(const Connection& c, int32_t status) {
  auto f = followers_.find(c.user);
  if (f == followers_.end()) return;
  const auto message = std::make_shared<const ChatReply>(StatusUpdate{c.userId, status});
  for (ConnectionId follower : f->second) outbox_.send(follower, message);
}

// [SECTION] Requests

void ChatServer::handle(Connection& c, const Authenticate& m, TimePoint now) {
  if (c.authenticated) {
    fail(c, Operation::Authenticate, ErrorCode::InvalidOperation, "already authenticated");
    return;
  }
  const auto admission = admit(config_.secret, m, now);
  if (!admission.admitted) {
    disconnect(c, admission.cause, admission.message, now);
    return;
  }
  const std::string user = userKey(partitionOf(m), m.userId);
  if (auto o = online_.find(user); o != online_.end() && o->second != c.id) {
    if (auto old = connections_.find(o->second); old != connections_.end())
      disconnect(old->second, DisconnectCause::ReplacedByNewLogin, "the same user connected again", now);
  }
  // One per application, and a few applications at most: the same account cannot hold a thousand.
  if (auto u = connectionsByUser_.find(m.userId);
      u != connectionsByUser_.end() && u->second >= config_.connectionsPerUser) {
    outbox_.send(c.id,
                 ChatReply{OperationFailed{Operation::Authenticate, ErrorCode::InvalidOperation,
                                           "this account has " + std::to_string(u->second) +
                                               " connections open, the most it may have; close one first"}},
                 AfterSend::Close);
    closed(c.id, now);
    return;
  }
  ++connectionsByUser_[m.userId];
  c.authenticated = true;
  c.userId = m.userId;
  c.partition = partitionOf(m);
  c.user = user;
  online_[c.user] = c.id;
  outbox_.send(c.id, ChatReply{Authenticated{c.userId}});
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

void ChatServer::handle(Connection& c, const Ping& m, TimePoint now) {
  // A message packed with pings is answered once, not once per ping.
  if (c.lastPong == now) return;
  c.lastPong = now;
  outbox_.send(c.id, ChatReply{Pong{m.clientTimeMs, millisSinceEpoch(now)}});
}

void ChatServer::tick(TimePoint now) {
  std::vector<std::pair<ConnectionId, bool>> drop;  // id, silent (else never authenticated)
  for (const auto& [id, c] : connections_) {
    if (now - c.lastHeard > config_.silenceTimeout)
      drop.emplace_back(id, true);
    else if (!c.authenticated && now - c.opened > config_.authenticationTimeout)
      drop.emplace_back(id, false);
  }
  for (const auto& [id, silent] : drop)
    if (auto it = connections_.find(id); it != connections_.end())
      disconnect(it->second, silent ? DisconnectCause::ServerTimeout : DisconnectCause::InvalidAuthentication,
                 silent ? "no message within the time-out" : "authentication took too long", now);
}

}  // namespace ludo::server
