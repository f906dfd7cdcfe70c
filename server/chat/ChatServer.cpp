// Presence rules: a followed user's status goes to the follower once when the
// follow starts and then on every change; a dropped connection reads as
// offline (0). One connection per user: a newer login replaces the older.
#include "server/chat/ChatServer.h"

#include "protocol/FrameCodec.h"
#include "server/rooms/Admission.h"

namespace ludo::server {

using namespace protocol;

namespace {
// The limit messages in the handlers spell some of these numbers out (1 to 64, 1 to 4096, 0 to
// 255), so change the number and its text together.
constexpr size_t kMaxChannels = 32;
constexpr size_t kMaxChannelNameLength = 64;
constexpr size_t kMaxFollowed = 512;
constexpr size_t kMaxMessageLength = 4096;
constexpr int32_t kMaxStatus = 255;
}  // namespace

ChatServer::ChatServer(ChatServerConfig config, ShardPlace place)
    : ConnectionFront({std::move(config.secret), config.silenceTimeout, config.authenticationTimeout,
                       config.connectionsPerUser, std::move(config.accounts)}),
      place_(place),
      relay_(std::move(config.relay)),
      remoteStatusInterval_(config.remoteStatusInterval) {}

// Hashes the whole partition-qualified key, so the same user id in two partitions may live on
// different cores. With 4 cores, a hash of 10 gives core 2. std::hash gives equal results for
// equal keys within one run of the program, so the cores of a process agree; the number means
// nothing to another node.
unsigned ChatServer::homeOf(const std::string& userKey) const {
  if (place_.count <= 1) return 0;
  return static_cast<unsigned>(std::hash<std::string>{}(userKey) % place_.count);
}

// [SECTION] Between cores

void ChatServer::welcomed(Connection& c, TimePoint) {
  // Reads c.user, so admitted() must have filled it in before. The home is worked out before
  // extract() takes the connection out of this core; treat c as gone after that.
  const unsigned home = homeOf(c.user);
  if (home == place_.index) return;
  Handover handover;
  handover.connection = std::move(*extract(c.id));
  mail_.emplace_back(home, std::move(handover));
}

// Runs on the user's home core and finishes what admitting() and admitted() left undone on the
// core where the login came in: replacing an older connection and recording the new one in
// online_.
void ChatServer::adopted(Handover handover, TimePoint now) {
  const std::string user = handover.connection.user;
  const ConnectionId id = handover.connection.id;
  // A newer login replaces the older, whichever thread each came in on.
  if (auto o = online_.find(user); o != online_.end() && o->second != id)
    if (auto old = connections_.find(o->second); old != connections_.end())
      disconnect(old->second, DisconnectCause::ReplacedByNewLogin, "the same user connected again", now);
  // The key and id were copied above because the connection is moved away here. The online_ entry
  // is written last, so it names the new connection whatever the old one's departure did to it.
  adopt(std::move(handover.connection));
  online_[user] = id;
}

// Follow, Unfollow and Private call the same functions that posted them. Here homeOf(key) equals
// place_.index, so they do the work instead of posting again.
void ChatServer::deliver(Mail mail, TimePoint now) {
  if (auto* handover = std::get_if<chatmail::Handover>(&mail))
    adopted(std::move(*handover), now);
  else if (auto* f = std::get_if<chatmail::Follow>(&mail))
    follow(f->userKey, f->userId, f->follower);
  else if (auto* u = std::get_if<chatmail::Unfollow>(&mail))
    unfollow(u->userKey, u->follower);
  else if (auto* p = std::get_if<chatmail::Private>(&mail))
    sendPrivate(p->userKey, p->message);
}

// Posts itself to the followed user's home core if that is another one. There it records the
// follower before looking up the status, then answers with one StatusUpdate even when the status
// is 0.
void ChatServer::follow(const std::string& key, const std::string& userId, ConnectionId follower) {
  if (homeOf(key) != place_.index) {
    mail_.push_back({homeOf(key), chatmail::Follow{key, userId, follower}});
    return;
  }
  followers_[key].insert(follower);
  int32_t status = 0;
  if (auto o = online_.find(key); o != online_.end()) {
    if (auto f = connections_.find(o->second); f != connections_.end()) status = f->second.status;
  } else if (relay_) {
    // Maybe connected to another node of the cluster.
    const auto elsewhere = relay_->statusesOf({key});
    status = elsewhere.count(key) ? elsewhere.at(key) : 0;
    // Kept even when the status is 0: remoteStatus() ignores keys without an entry, and
    // refreshRemoteStatuses() asks only about keys that have one. The user id is stored because
    // followers are told the plain id, not the key.
    remote_[key] = Remote{userId, status};
  }
  outbox_.send(follower, ChatReply{StatusUpdate{userId, status}});
}

// Does nothing when the user has no followers here, so repeated or unmatched calls are harmless.
void ChatServer::unfollow(const std::string& key, ConnectionId follower) {
  if (homeOf(key) != place_.index) {
    mail_.push_back({homeOf(key), chatmail::Unfollow{key, follower}});
    return;
  }
  auto f = followers_.find(key);
  if (f == followers_.end()) return;
  f->second.erase(follower);
  // With the last follower gone, the remote entry goes too, which ends the periodic question to
  // the relay about this user.
  if (f->second.empty()) {
    followers_.erase(f);
    remote_.erase(key);
  }
}

// The home core knows whether the target is connected to this node. If not, the relay gets the
// message; without a relay it is dropped and the sender is not told.
void ChatServer::sendPrivate(const std::string& key, const PrivateMessage& message) {
  if (homeOf(key) != place_.index) {
    mail_.push_back({homeOf(key), chatmail::Private{key, message}});
    return;
  }
  if (auto o = online_.find(key); o != online_.end())
    outbox_.send(o->second, ChatReply{message});
  else if (relay_)
    relay_->sendPrivateMessage(key, message);
}

std::string ChatServer::userKey(const std::string& partition, const std::string& userId) const {
  return partition + "|" + userId;
}

void ChatServer::leaving(Connection& c, TimePoint) {
  if (!c.authenticated) return;
  // Followers of a user with status 0 already read it as offline, so a second 0 is spared.
  if (c.status != 0) notifyFollowers(c, 0);
  for (const auto& friendId : c.following) unfollow(userKey(c.partition, friendId), c.id);
  // The id check matters when a newer login has already taken the entry: the older connection's
  // departure must not erase it.
  if (auto o = online_.find(c.user); o != online_.end() && o->second == c.id) online_.erase(o);
}

// The relay is told first, before the early return, because followers may exist on other nodes
// even when this core has none.
void ChatServer::notifyFollowers(const Connection& c, int32_t status) {
  if (relay_) relay_->statusChanged(c.user, status);
  auto f = followers_.find(c.user);
  if (f == followers_.end()) return;
  const auto& message = outbox_.keep(ChatReply{StatusUpdate{c.userId, status}});
  for (ConnectionId follower : f->second) outbox_.sendKept(follower, message);
}

void ChatServer::decode(std::string_view frame, Decoded<ChatRequest>& into) { decodeChatRequest(frame, into); }

// [SECTION] Requests

// One connection per user and application: a newer login replaces the older.
void ChatServer::admitting(Connection& c, const Authenticate& m, TimePoint now) {
  const std::string user = userKey(partitionOf(m), m.userId);
  if (homeOf(user) != place_.index) return;  // replaced on arrival at the user's core
  if (auto o = online_.find(user); o != online_.end() && o->second != c.id) {
    if (auto old = connections_.find(o->second); old != connections_.end())
      disconnect(old->second, DisconnectCause::ReplacedByNewLogin, "the same user connected again", now);
  }
}

void ChatServer::admitted(Connection& c, const Authenticate&, TimePoint) {
  c.user = userKey(c.partition, c.userId);
  // On any other core the entry is left out; adopted() writes it at the home core once the
  // connection arrives.
  if (homeOf(c.user) == place_.index) online_[c.user] = c.id;
}

void ChatServer::handle(Connection& c, const Subscribe& m, TimePoint) {
  for (const auto& channel : m.channels)
    if (channel.empty() || channel.size() > kMaxChannelNameLength) {
      fail(c, Operation::Subscribe, ErrorCode::InvalidArguments, "channel names are 1 to 64 characters");
      return;
    }
  // The union is built in a copy, so a refused request leaves the old channels untouched and names
  // already held are not counted twice. With 31 channels, asking for one held and one new gives 32
  // and passes.
  std::set<std::string> after = c.channels;
  after.insert(m.channels.begin(), m.channels.end());
  if (after.size() > kMaxChannels) {
    fail(c, Operation::Subscribe, ErrorCode::InvalidArguments, "too many channels");
    return;
  }
  c.channels = std::move(after);
  outbox_.send(c.id, ChatReply{Subscribed{m.channels}});
}

// Names that were not subscribed are ignored, yet the reply still lists everything the request
// named.
void ChatServer::handle(Connection& c, const Unsubscribe& m, TimePoint) {
  for (const auto& channel : m.channels) c.channels.erase(channel);
  outbox_.send(c.id, ChatReply{Unsubscribed{m.channels}});
}

void ChatServer::handle(Connection& c, const SetStatus& m, TimePoint) {
  // Followers keep what they are told, so a status from outside the range reaches nobody.
  if (m.status < 0 || m.status > kMaxStatus) {
    fail(c, Operation::SetStatus, ErrorCode::InvalidArguments, "a status is a number from 0 to 255");
    return;
  }
  // An unchanged status sends nothing to followers or to the relay.
  if (m.status == c.status) return;
  c.status = m.status;
  notifyFollowers(c, m.status);
}

// All ids are checked before the first one is followed, so a refused request changes nothing.
void ChatServer::handle(Connection& c, const AddFriends& m, TimePoint) {
  for (const auto& id : m.userIds)
    if (id.empty() || id.size() > kMaxIdentityLength) {
      fail(c, Operation::AddFriends, ErrorCode::InvalidArguments, "user ids are 1 to 128 characters");
      return;
    }
  // This is a sum, not a union: ids already followed or repeated in the request count again. With
  // 510 followed, a request for 3 is refused, whoever they are.
  if (c.following.size() + m.userIds.size() > kMaxFollowed) {
    fail(c, Operation::AddFriends, ErrorCode::InvalidArguments, "too many followed users");
    return;
  }
  for (const auto& id : m.userIds) {
    c.following.insert(id);
    follow(userKey(c.partition, id), id, c.id);
  }
}

void ChatServer::handle(Connection& c, const RemoveFriends& m, TimePoint) {
  for (const auto& id : m.userIds) {
    c.following.erase(id);
    // The key is rebuilt from the connection's own partition, exactly as when following; a
    // different key would leave the follower registered.
    unfollow(userKey(c.partition, id), c.id);
  }
}

void ChatServer::handle(Connection& c, const SendPrivateMessage& m, TimePoint) {
  if (m.target.empty() || m.target.size() > kMaxIdentityLength || m.text.empty() || m.text.size() > kMaxMessageLength) {
    fail(c, Operation::SendPrivateMessage, ErrorCode::InvalidArguments,
         "a private message needs a target id and 1 to 4096 bytes of text");
    return;
  }
  const auto& message = outbox_.keep(ChatReply{PrivateMessage{c.userId, m.target, m.text}});
  // The sender's echo confirms the message left; the target gets it when online.
  outbox_.sendKept(c.id, message);
  // For a message to oneself the echo is already the delivery; going on would send it twice.
  if (m.target == c.userId) return;
  sendPrivate(userKey(c.partition, m.target), std::get<PrivateMessage>(message));
}

void ChatServer::tick(TimePoint now) {
  dropTimedOut(now);
  // The empty optional makes the first tick with a relay refresh at once. After that, a refresh
  // waits until the interval has passed since the last one began.
  if (relay_ && (!lastRemoteRefresh_ || now - *lastRemoteRefresh_ >= remoteStatusInterval_)) {
    lastRemoteRefresh_ = now;
    refreshRemoteStatuses();
  }
}

// [SECTION] Other nodes of the cluster

void ChatServer::tellFollowers(const std::string& key, int32_t status) {
  auto f = followers_.find(key);
  auto r = remote_.find(key);
  if (f == followers_.end() || r == remote_.end()) return;
  const auto& message = outbox_.keep(ChatReply{StatusUpdate{r->second.userId, status}});
  for (ConnectionId follower : f->second) outbox_.sendKept(follower, message);
}

// Acts only on a change for a followed user: with 2 stored, hearing 2 again sends nothing, while
// hearing 0 is stored and passed on.
void ChatServer::remoteStatus(const std::string& key, int32_t status) {
  if (online_.count(key)) return;  // connected here: this node's own word counts
  auto r = remote_.find(key);
  if (r == remote_.end() || r->second.status == status) return;
  r->second.status = status;
  tellFollowers(key, status);
}

// The message is rebuilt with the recipient's own user id as target, taken from its connection, so
// the client sees a plain id whatever the sending node filled in.
void ChatServer::remotePrivateMessage(const std::string& targetKey, const PrivateMessage& message) {
  auto o = online_.find(targetKey);
  if (o == online_.end()) return;
  auto c = connections_.find(o->second);
  if (c == connections_.end()) return;
  outbox_.send(o->second, ChatReply{PrivateMessage{message.sender, c->second.userId, message.text}});
}

// Needs a relay; tick() checks that. All keys go into one question, and a key missing from the
// answer counts as 0, which is how followers learn of users whose node vanished. Only differences
// from the stored status are sent.
void ChatServer::refreshRemoteStatuses() {
  std::vector<std::string> keys;
  for (const auto& [key, remote] : remote_)
    if (!online_.count(key)) keys.push_back(key);
  if (keys.empty()) return;
  const auto statuses = relay_->statusesOf(keys);
  for (const auto& key : keys) {
    const auto found = statuses.find(key);
    const int32_t status = found == statuses.end() ? 0 : found->second;
    auto& remote = remote_[key];
    if (remote.status == status) continue;
    remote.status = status;
    tellFollowers(key, status);
  }
}

}  // namespace ludo::server
