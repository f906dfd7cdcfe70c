// The chat presence service as a pure state machine: authenticated users
// subscribe to channels, set a status, follow friends' statuses and send
// private messages. Time comes in with every call. Connections, decoding,
// admission, the account's connection cap and time-outs are its
// ConnectionFront's (server/rooms). Used by ChatService (sockets) and
// LocalRoomHost (in-process clients). Depends on protocol/ and ConnectionFront.h.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "protocol/ChatFrames.h"
#include "server/rooms/ConnectionFront.h"

namespace ludo::server {

struct ChatServerConfig {
  std::string secret;
  std::chrono::milliseconds silenceTimeout{20'000};
  std::chrono::milliseconds authenticationTimeout{10'000};
  size_t connectionsPerUser = 8;  // authenticated connections of one account, over all applications
};

struct ChatConnection : FrontConnection {
  std::string user;  // partition-qualified user key
  int32_t status = 0;
  std::set<std::string> channels;
  std::set<std::string> following;  // user ids
};

// open, receiveFrame, receive, refuseOversized, closed, outbox and
// connectionCount come from the front. When a connection closes, the user goes
// offline for its followers.
class ChatServer : public ConnectionFront<ChatServer, ChatConnection, protocol::ChatRequest, protocol::ChatReply> {
 public:
  using TimePoint = protocol::WallClock::time_point;

  explicit ChatServer(ChatServerConfig config);

  void tick(TimePoint now);

 private:
  friend ConnectionFront;
  using Connection = ChatConnection;

  static protocol::Decoded<protocol::ChatRequest> decode(std::string_view frame);
  void admitting(Connection& c, const protocol::Authenticate& m, TimePoint now);
  void admitted(Connection& c, const protocol::Authenticate& m, TimePoint now);
  void leaving(Connection& c, TimePoint now);

  void handle(Connection& c, const protocol::Subscribe& m, TimePoint now);
  void handle(Connection& c, const protocol::Unsubscribe& m, TimePoint now);
  void handle(Connection& c, const protocol::SetStatus& m, TimePoint now);
  void handle(Connection& c, const protocol::AddFriends& m, TimePoint now);
  void handle(Connection& c, const protocol::RemoveFriends& m, TimePoint now);
  void handle(Connection& c, const protocol::SendPrivateMessage& m, TimePoint now);

  void notifyFollowers(const Connection& c, int32_t status);
  std::string userKey(const std::string& partition, const std::string& userId) const;

  std::map<std::string, ConnectionId> online_;               // user key -> its connection
  std::map<std::string, std::set<ConnectionId>> followers_;  // user key -> who follows it
};

}  // namespace ludo::server
