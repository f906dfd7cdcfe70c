// The front a service core (RoomServer, ChatServer) puts before its own
// requests: connections open and close; frames are decoded, a kind this side
// does not know is refused and a malformed frame ends the connection; nothing
// but Authenticate and Ping passes before the realtime token is admitted;
// one account holds at most its share of authenticated connections; Ping is
// answered once per message; oversized messages, silent and never-authenticated
// connections are dropped.
// `Core` derives from it and provides, for the front (a friend):
//   static void decode(std::string_view frame, protocol::Decoded<Request>& into);  // reusing into
//   void handle(Connection&, const M&, TimePoint) for every other request M;
//   void admitting(Connection&, const protocol::Authenticate&, TimePoint);  // token valid, before the account cap
//   void admitted(Connection&, const protocol::Authenticate&, TimePoint);   // before Authenticated goes out
//   void leaving(Connection&, TimePoint);  // before the core forgets a connection
//   void welcomed(Connection&, TimePoint);  // after Authenticated went out (the core may hand it over now)
// Depends on protocol/, Admission.h and Outbox.h.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "protocol/FrameCodec.h"
#include "protocol/RealtimeToken.h"
#include "server/rooms/AccountConnections.h"
#include "server/rooms/Admission.h"
#include "server/rooms/Outbox.h"

namespace ludo::server {

using TimePoint = protocol::WallClock::time_point;

// Where one core stands among the cores of a service running on several
// network threads, one core per thread.
struct ShardPlace {
  unsigned index = 0;
  unsigned count = 1;
};

// What the front keeps of every connection; a core's connection adds its own state.
struct FrontConnection {
  ConnectionId id = 0;
  bool authenticated = false;
  std::string userId;
  std::string partition;
  TimePoint opened;
  TimePoint lastHeard;
  std::optional<TimePoint> lastPong;  // pings that arrive together get one answer
};

struct FrontSettings {
  std::string secret;  // the realtime token key
  std::chrono::milliseconds silenceTimeout;
  std::chrono::milliseconds authenticationTimeout;
  size_t connectionsPerUser;  // authenticated connections of one account
  // Shared by the cores of one service on several threads; null: this core counts alone.
  std::shared_ptr<AccountConnections> accounts;
};

template <class Core, class Connection, class Request, class Reply>
class ConnectionFront {
 public:
  using ReplyMessage = Reply;

  void open(ConnectionId id, TimePoint now) {
    // An id still in use means its close was never reported: finish that connection first.
    if (connections_.count(id)) closed(id, now);
    Connection c;
    c.id = id;
    c.opened = now;
    c.lastHeard = now;
    connections_[id] = std::move(c);
  }

  // Decodes and handles one frame; malformed frames end the connection.
  void receiveFrame(ConnectionId id, std::string_view frame, TimePoint now) {
    auto it = connections_.find(id);
    if (it == connections_.end()) return;
    // Decoded into the message of the frame before: the next event of a match allocates nothing.
    auto& decoded = decoded_;
    Core::decode(frame, decoded);
    switch (decoded.status) {
      case protocol::DecodeStatus::Ok: receive(id, *decoded.message, now); return;
      case protocol::DecodeStatus::UnknownTag:
        it->second.lastHeard = now;
        fail(it->second, protocol::Operation::Other, protocol::ErrorCode::UnknownOperation, decoded.error);
        return;
      case protocol::DecodeStatus::Malformed:
        disconnect(it->second, protocol::DisconnectCause::ProtocolError, "malformed frame: " + decoded.error, now);
        return;
    }
  }

  // The transport saw a message over its size limit: a protocol error, and the connection ends.
  void refuseOversized(ConnectionId id, TimePoint now) {
    if (auto it = connections_.find(id); it != connections_.end())
      disconnect(it->second, protocol::DisconnectCause::ProtocolError, "message larger than the server accepts", now);
  }

  void receive(ConnectionId id, const Request& request, TimePoint now) {
    auto it = connections_.find(id);
    if (it == connections_.end()) return;
    Connection& c = it->second;
    c.lastHeard = now;
    if (!c.authenticated && !std::holds_alternative<protocol::Authenticate>(request) &&
        !std::holds_alternative<protocol::Ping>(request)) {
      fail(c, protocol::Operation::Other, protocol::ErrorCode::NotAuthenticated, "authenticate first");
      return;
    }
    std::visit([&](const auto& m) { dispatch(c, m, now); }, request);
  }

  // The transport is gone; unknown ids are ignored.
  void closed(ConnectionId id, TimePoint now) {
    auto it = connections_.find(id);
    if (it == connections_.end()) return;
    Connection& c = it->second;
    core().leaving(c, now);
    if (c.authenticated) settings_.accounts->remove(c.userId);
    connections_.erase(it);
  }

  // [Between the cores of several threads] Takes a connection out as it is
  // (its account still counted), for the core of another thread to adopt.
  std::optional<Connection> extract(ConnectionId id) {
    auto it = connections_.find(id);
    if (it == connections_.end()) return std::nullopt;
    std::optional<Connection> out(std::move(it->second));
    connections_.erase(it);
    return out;
  }
  Connection& adopt(Connection c) {
    const ConnectionId id = c.id;
    return connections_.insert_or_assign(id, std::move(c)).first->second;
  }
  bool holds(ConnectionId id) const { return connections_.count(id) > 0; }

  Outbox<Reply>& outbox() { return outbox_; }
  size_t connectionCount() const { return connections_.size(); }

 protected:
  explicit ConnectionFront(FrontSettings settings) : settings_(std::move(settings)) {
    if (!settings_.accounts) settings_.accounts = std::make_shared<AccountConnections>();
  }

  // Drops connections silent for longer than the time-out, then those that
  // did not authenticate in time.
  void dropTimedOut(TimePoint now) {
    std::vector<ConnectionId> silent;
    std::vector<ConnectionId> unauthenticated;
    for (const auto& [id, c] : connections_) {
      if (now - c.lastHeard > settings_.silenceTimeout)
        silent.push_back(id);
      else if (!c.authenticated && now - c.opened > settings_.authenticationTimeout)
        unauthenticated.push_back(id);
    }
    for (ConnectionId id : silent)
      if (auto it = connections_.find(id); it != connections_.end())
        disconnect(it->second, protocol::DisconnectCause::ServerTimeout, "no message within the time-out", now);
    for (ConnectionId id : unauthenticated)
      if (auto it = connections_.find(id); it != connections_.end())
        disconnect(it->second, protocol::DisconnectCause::InvalidAuthentication, "authentication took too long", now);
  }

  void fail(Connection& c, protocol::Operation op, protocol::ErrorCode code, std::string message) {
    outbox_.send(c.id, Reply{protocol::OperationFailed{op, code, std::move(message)}});
  }

  // Sends the reason and closes; the core forgets the connection now, so the
  // transport's later close is ignored.
  void disconnect(Connection& c, protocol::DisconnectCause cause, std::string message, TimePoint now) {
    outbox_.send(c.id, Reply{protocol::Disconnect{cause, std::move(message)}}, AfterSend::Close);
    closed(c.id, now);
  }

  std::map<ConnectionId, Connection> connections_;
  Outbox<Reply> outbox_;

 private:
  Core& core() { return static_cast<Core&>(*this); }

  template <class Message>
  void dispatch(Connection& c, const Message& m, TimePoint now) {
    core().handle(c, m, now);
  }

  void dispatch(Connection& c, const protocol::Authenticate& m, TimePoint now) {
    if (c.authenticated) {
      fail(c, protocol::Operation::Authenticate, protocol::ErrorCode::InvalidOperation, "already authenticated");
      return;
    }
    const auto admission = admit(settings_.secret, m, now);
    if (!admission.admitted) {
      disconnect(c, admission.cause, admission.message, now);
      return;
    }
    core().admitting(c, m, now);
    // One per application, and a few applications at most: the same account cannot hold a thousand.
    size_t open = 0;
    if (!settings_.accounts->tryAdd(m.userId, settings_.connectionsPerUser, open)) {
      outbox_.send(
          c.id,
          Reply{protocol::OperationFailed{
              protocol::Operation::Authenticate, protocol::ErrorCode::InvalidOperation,
              "this account has " + std::to_string(open) + " connections open, the most it may have; close one first"}},
          AfterSend::Close);
      closed(c.id, now);
      return;
    }
    c.authenticated = true;
    c.userId = m.userId;
    c.partition = partitionOf(m);
    core().admitted(c, m, now);
    outbox_.send(c.id, Reply{protocol::Authenticated{c.userId}});
    core().welcomed(c, now);
  }

  void dispatch(Connection& c, const protocol::Ping& m, TimePoint now) {
    // A message packed with pings is answered once, not once per ping.
    if (c.lastPong == now) return;
    c.lastPong = now;
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    outbox_.send(c.id, Reply{protocol::Pong{m.clientTimeMs, static_cast<uint64_t>(millis)}});
  }

  FrontSettings settings_;
  protocol::Decoded<Request> decoded_;
};

}  // namespace ludo::server
