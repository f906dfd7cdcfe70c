// The chat presence service as a pure state machine: authenticated users
// subscribe to channels, set a status, follow friends' statuses and send
// private messages. Time comes in with every call. Connections, decoding,
// admission, the account's connection cap and time-outs are its
// ConnectionFront's (server/rooms). Used by CoreService (one core per network
// thread) and LocalRoomHost (in-process clients). Depends on protocol/ and ConnectionFront.h.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "protocol/ChatFrames.h"
#include "server/chat/PresenceRelay.h"
#include "server/rooms/ConnectionFront.h"

namespace ludo::server {

struct ChatServerConfig {
  std::string secret;
  std::shared_ptr<AccountConnections> accounts;  // shared by the cores of several threads; null: counts alone
  std::chrono::milliseconds silenceTimeout{20'000};
  std::chrono::milliseconds authenticationTimeout{10'000};
  size_t connectionsPerUser = 8;  // authenticated connections of one account, over all applications
  // The other nodes of a cluster, shared by the cores of all threads; null in a single process.
  std::shared_ptr<PresenceRelay> relay;
  std::chrono::milliseconds remoteStatusInterval{2'000};  // statuses of users on other nodes are re-read this often
};

struct ChatConnection : FrontConnection {
  std::string user;  // partition-qualified user key
  int32_t status = 0;
  std::set<std::string> channels;
  std::set<std::string> following;  // user ids
};

// What one chat core sends another. A user's presence (its connection, its
// status, who follows it) lives on the core its user key hashes to; a
// connection moves there once admitted, and follows and private messages to
// users of other cores go there by message.
namespace chatmail {
struct Handover {
  ChatConnection connection;
};
struct Follow {
  std::string userKey;  // of the followed user
  std::string userId;
  ConnectionId follower = 0;
};
struct Unfollow {
  std::string userKey;
  ConnectionId follower = 0;
};
struct Private {
  std::string userKey;  // of the target
  protocol::PrivateMessage message;
};
}  // namespace chatmail
using ChatMail = std::variant<chatmail::Handover, chatmail::Follow, chatmail::Unfollow, chatmail::Private>;

// open, receiveFrame, receive, refuseOversized, closed, outbox and
// connectionCount come from the front. When a connection closes, the user goes
// offline for its followers.
class ChatServer : public ConnectionFront<ChatServer, ChatConnection, protocol::ChatRequest, protocol::ChatReply> {
 public:
  using TimePoint = protocol::WallClock::time_point;

  using Mail = ChatMail;
  using Handover = chatmail::Handover;

  explicit ChatServer(ChatServerConfig config, ShardPlace place = {});

  void tick(TimePoint now);

  // [Between the cores of several threads] as RoomServer's.
  void takeMail(std::vector<std::pair<unsigned, Mail>>& out) {
    out.clear();
    out.swap(mail_);
  }
  void deliver(Mail mail, TimePoint now);
  // The core that keeps the presence of `userKey` (its connection, status and followers).
  unsigned homeOf(const std::string& userKey) const;

  // [From other nodes of the cluster] On the home core of the user key.
  void remoteStatus(const std::string& userKey, int32_t status);
  void remotePrivateMessage(const std::string& targetKey, const protocol::PrivateMessage& message);

 private:
  friend ConnectionFront;
  using Connection = ChatConnection;

  static void decode(std::string_view frame, protocol::Decoded<protocol::ChatRequest>& into);
  void admitting(Connection& c, const protocol::Authenticate& m, TimePoint now);
  void admitted(Connection& c, const protocol::Authenticate& m, TimePoint now);
  void leaving(Connection& c, TimePoint now);
  void welcomed(Connection& c, TimePoint now);

  void handle(Connection& c, const protocol::Subscribe& m, TimePoint now);
  void handle(Connection& c, const protocol::Unsubscribe& m, TimePoint now);
  void handle(Connection& c, const protocol::SetStatus& m, TimePoint now);
  void handle(Connection& c, const protocol::AddFriends& m, TimePoint now);
  void handle(Connection& c, const protocol::RemoveFriends& m, TimePoint now);
  void handle(Connection& c, const protocol::SendPrivateMessage& m, TimePoint now);

  void notifyFollowers(const Connection& c, int32_t status);
  std::string userKey(const std::string& partition, const std::string& userId) const;
  void follow(const std::string& key, const std::string& userId, ConnectionId follower);
  void unfollow(const std::string& key, ConnectionId follower);
  void sendPrivate(const std::string& key, const protocol::PrivateMessage& message);
  void adopted(Handover handover, TimePoint now);
  // [Cluster] Followers here of a user on another node; catching users of a node that died without saying so.
  void tellFollowers(const std::string& userKey, int32_t status);
  void refreshRemoteStatuses();

  ShardPlace place_;
  std::vector<std::pair<unsigned, Mail>> mail_;

  std::map<std::string, ConnectionId> online_;               // user key -> its connection
  std::map<std::string, std::set<ConnectionId>> followers_;  // user key -> who follows it

  std::shared_ptr<PresenceRelay> relay_;
  std::chrono::milliseconds remoteStatusInterval_;
  std::optional<TimePoint> lastRemoteRefresh_;
  struct Remote {
    std::string userId;
    int32_t status = 0;  // as last heard from another node
  };
  std::map<std::string, Remote> remote_;  // followed user keys not connected here
};

}  // namespace ludo::server
