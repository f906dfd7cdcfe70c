// The room and chat cores in this process, for LocalRoomClient and
// LocalChatClient: tests with several devices in one process, and anything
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
  using Sink = std::function<void(std::shared_ptr<const Reply>, server::AfterSend)>;

  // `clock` is read on every call; tests pass their virtual clock.
  explicit LocalRoomHost(std::string secret, Clock clock = &protocol::WallClock::now);

  const std::string& secret() const { return secret_; }
  // A token for `userId` valid for a day from the host's clock.
  std::string mintToken(const std::string& userId) const;
  // Runs the cores' timers (time-to-live, room lists, silence) at the clock's time.
  void tick();

  // [For the local clients]
  server::ConnectionId openRoom(Sink<protocol::RoomReply> sink);
  void sendRoom(server::ConnectionId id, const protocol::RoomRequest& request);
  void closeRoom(server::ConnectionId id);
  server::ConnectionId openChat(Sink<protocol::ChatReply> sink);
  void sendChat(server::ConnectionId id, const protocol::ChatRequest& request);
  void closeChat(server::ConnectionId id);

 private:
  void flushLocked();

  std::string secret_;
  Clock clock_;
  std::mutex mutex_;
  server::RoomServer rooms_;
  server::ChatServer chat_;
  server::ConnectionId nextId_ = 1;
  std::map<server::ConnectionId, Sink<protocol::RoomReply>> roomSinks_;
  std::map<server::ConnectionId, Sink<protocol::ChatReply>> chatSinks_;
};

}  // namespace ludo::server
