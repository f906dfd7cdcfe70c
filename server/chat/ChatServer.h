// The chat presence service as a pure state machine: authenticated users
// subscribe to channels, set a status, follow friends' statuses and send
// private messages. Time comes in with every call. Used by ChatService
// (sockets) and LocalRoomHost (in-process clients). Depends on protocol/ and
// the admission check of server/rooms.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "protocol/ChatFrames.h"
#include "protocol/RealtimeToken.h"
#include "server/rooms/Outbox.h"

namespace ludo::server {

struct ChatServerConfig {
  std::string secret;
  std::chrono::milliseconds silenceTimeout{20'000};
  std::chrono::milliseconds authenticationTimeout{10'000};
  size_t connectionsPerUser = 8;  // authenticated connections of one account, over all applications
};

class ChatServer {
 public:
  using TimePoint = protocol::WallClock::time_point;

  explicit ChatServer(ChatServerConfig config);

  void open(ConnectionId id, TimePoint now);
  void receiveFrame(ConnectionId id, std::string_view frame, TimePoint now);
  void receive(ConnectionId id, const protocol::ChatRequest& request, TimePoint now);
  // The transport saw a message over its size limit: a protocol error, and the connection ends.
  void refuseOversized(ConnectionId id, TimePoint now);
  // The user goes offline for its followers. Unknown ids are ignored.
  void closed(ConnectionId id, TimePoint now);
  void tick(TimePoint now);

  Outbox<protocol::ChatReply>& outbox() { return outbox_; }
  size_t connectionCount() const { return connections_.size(); }

 private:
  struct Connection {
    ConnectionId id = 0;
    bool authenticated = false;
    std::string user;  // partition-qualified user key
    std::string userId;
    std::string partition;
    int32_t status = 0;
    std::set<std::string> channels;
    std::set<std::string> following;  // user ids
    TimePoint opened;
    TimePoint lastHeard;
    std::optional<TimePoint> lastPong;  // pings that arrive together get one answer
  };

  void handle(Connection& c, const protocol::Authenticate& m, TimePoint now);
  void handle(Connection& c, const protocol::Subscribe& m, TimePoint now);
  void handle(Connection& c, const protocol::Unsubscribe& m, TimePoint now);
  void handle(Connection& c, const protocol::SetStatus& m, TimePoint now);
  void handle(Connection& c, const protocol::AddFriends& m, TimePoint now);
  void handle(Connection& c, const protocol::RemoveFriends& m, TimePoint now);
  void handle(Connection& c, const protocol::SendPrivateMessage& m, TimePoint now);
  void handle(Connection& c, const protocol::Ping& m, TimePoint now);

  void notifyFollowers(const Connection& c, int32_t status);
  void fail(Connection& c, protocol::Operation op, protocol::ErrorCode code, std::string message);
  void disconnect(Connection& c, protocol::DisconnectCause cause, std::string message, TimePoint now);
  std::string userKey(const std::string& partition, const std::string& userId) const;

  ChatServerConfig config_;
  std::map<ConnectionId, Connection> connections_;
  std::map<std::string, ConnectionId> online_;               // user key -> its connection
  std::map<std::string, std::set<ConnectionId>> followers_;  // user key -> who follows it
  std::map<std::string, size_t> connectionsByUser_;          // user id -> authenticated connections
  Outbox<protocol::ChatReply> outbox_;
};

}  // namespace ludo::server
