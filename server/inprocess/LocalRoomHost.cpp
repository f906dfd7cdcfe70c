#include "server/inprocess/LocalRoomHost.h"

namespace ludo::server {

namespace {
server::RoomServerConfig roomConfig(const std::string& secret) {
  server::RoomServerConfig c;
  c.secret = secret;
  return c;
}
server::ChatServerConfig chatConfig(const std::string& secret) {
  server::ChatServerConfig c;
  c.secret = secret;
  return c;
}
}  // namespace

LocalRoomHost::LocalRoomHost(std::string secret, Clock clock)
    : secret_(std::move(secret)), clock_(std::move(clock)), rooms_(roomConfig(secret_)), chat_(chatConfig(secret_)) {}

std::string LocalRoomHost::mintToken(const std::string& userId) const {
  return protocol::mintRealtimeToken(secret_, userId, clock_() + protocol::kDefaultTokenLifetime);
}

void LocalRoomHost::tick() {
  std::lock_guard lock(mutex_);
  const auto now = clock_();
  rooms_.tick(now);
  chat_.tick(now);
  flushLocked();
}

server::ConnectionId LocalRoomHost::openRoom(Sink<protocol::RoomReply> sink) {
  std::lock_guard lock(mutex_);
  const auto id = nextId_++;
  roomSinks_[id] = std::move(sink);
  rooms_.open(id, clock_());
  flushLocked();
  return id;
}

void LocalRoomHost::sendRoom(server::ConnectionId id, const protocol::RoomRequest& request) {
  std::lock_guard lock(mutex_);
  rooms_.receive(id, request, clock_());
  flushLocked();
}

void LocalRoomHost::closeRoom(server::ConnectionId id) {
  std::lock_guard lock(mutex_);
  roomSinks_.erase(id);
  rooms_.closed(id, clock_());
  flushLocked();
}

server::ConnectionId LocalRoomHost::openChat(Sink<protocol::ChatReply> sink) {
  std::lock_guard lock(mutex_);
  const auto id = nextId_++;
  chatSinks_[id] = std::move(sink);
  chat_.open(id, clock_());
  flushLocked();
  return id;
}

void LocalRoomHost::sendChat(server::ConnectionId id, const protocol::ChatRequest& request) {
  std::lock_guard lock(mutex_);
  chat_.receive(id, request, clock_());
  flushLocked();
}

void LocalRoomHost::closeChat(server::ConnectionId id) {
  std::lock_guard lock(mutex_);
  chatSinks_.erase(id);
  chat_.closed(id, clock_());
  flushLocked();
}

void LocalRoomHost::flushLocked() {
  // Sinks only queue work for their device, so calling them under the lock is safe.
  for (auto& d : rooms_.outbox().take()) {
    auto it = roomSinks_.find(d.to);
    if (it == roomSinks_.end()) continue;
    auto sink = it->second;
    if (d.after == server::AfterSend::Close) roomSinks_.erase(it);
    sink(d.message, d.after);
  }
  for (auto& d : chat_.outbox().take()) {
    auto it = chatSinks_.find(d.to);
    if (it == chatSinks_.end()) continue;
    auto sink = it->second;
    if (d.after == server::AfterSend::Close) chatSinks_.erase(it);
    sink(d.message, d.after);
  }
}

}  // namespace ludo::server
