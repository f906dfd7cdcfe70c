// The room and chat cores in this process, for the local clients
// (LocalClient.h): tests with several devices in one process, and anything
// that wants the service without sockets. Thread-safe; replies go to each
// client's sink, which queues them for its own device.
// Depends on server/rooms and server/chat (the same cores ludo-server runs).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "server/chat/ChatServer.h"
#include "server/rooms/RoomServer.h"

namespace ludo::server {

class LocalRoomHost {
 public:
  using Clock = std::function<protocol::WallClock::time_point()>;
  template <class Reply>
  using Sink = std::function<void(std::shared_ptr<const Reply>, AfterSend)>;

  // `clock` is read on every call; tests pass their virtual clock.
  explicit LocalRoomHost(std::string secret, Clock clock = &protocol::WallClock::now);

  const std::string& secret() const { return secret_; }
  // A token for `userId` valid for a day from the host's clock.
  std::string mintToken(const std::string& userId) const;
  // Runs the cores' timers (time-to-live, room lists, silence) at the clock's time.
  void tick();

  // [For the local clients] A connection to the core that answers with
  // `Reply`: protocol::RoomReply for rooms, protocol::ChatReply for chat.
  template <class Reply>
  ConnectionId open(Sink<Reply> sink);
  template <class Request>
  void send(ConnectionId id, const Request& request);
  template <class Reply>
  void close(ConnectionId id);

 private:
  // One core with the sinks of its connections.
  template <class Core, class Reply>
  struct Line {
    Core core;
    std::map<ConnectionId, Sink<Reply>> sinks;
  };
  // The line that carries `Message`, a room or chat request or reply.
  template <class Message>
  auto& line();
  void flushLocked();

  std::string secret_;
  Clock clock_;
  std::mutex mutex_;
  Line<RoomServer, protocol::RoomReply> rooms_;
  Line<ChatServer, protocol::ChatReply> chat_;
  ConnectionId nextId_ = 1;
};

}  // namespace ludo::server
