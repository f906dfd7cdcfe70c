/*
 * Runs a room core and a chat core behind one mutex and carries their replies to a sink per
 * connection. Opening, sending, closing and ticking each call into a core at the clock's time,
 * then empty both outboxes before the lock is released, so sinks run on the calling thread. The
 * mutex is not recursive: a sink that called back into the host would deadlock.
 */
#include "server/inprocess/LocalRoomHost.h"

#include <algorithm>
#include <type_traits>
#include <utility>
#include <vector>

namespace ludo::server {

namespace {
RoomServerConfig roomConfig(const std::string& secret) {
  RoomServerConfig c;
  c.secret = secret;
  return c;
}
ChatServerConfig chatConfig(const std::string& secret) {
  ChatServerConfig c;
  c.secret = secret;
  return c;
}

template <class Line>
void flush(Line& line) {
  // The core reuses its messages on the next call; the devices get copies of their own, one per message.
  using Reply = typename std::decay_t<decltype(line.core)>::ReplyMessage;
  std::vector<std::pair<const Reply*, std::shared_ptr<const Reply>>> copies;
  // Sinks only queue work for their device, so calling them under the lock is safe.
  for (auto& d : line.core.outbox().take()) {
    auto it = line.sinks.find(d.to);
    if (it == line.sinks.end()) continue;
    // Copied out of the map because a Close erases the entry before the sink is called with that
    // last message.
    auto sink = it->second;
    if (d.after == AfterSend::Close) line.sinks.erase(it);
    // Matched by the address of the core's message: one message to three connections is copied
    // once and shared by three sinks.
    auto copy = std::find_if(copies.begin(), copies.end(), [&](const auto& c) { return c.first == d.message; });
    if (copy == copies.end())
      copy = copies.insert(copies.end(), {d.message, std::make_shared<const Reply>(*d.message)});
    sink(copy->second, d.after);
  }
}
}  // namespace

// The cores' settings read secret_, which is initialised first because the class declares it
// before them.
LocalRoomHost::LocalRoomHost(std::string secret, Clock clock)
    : secret_(std::move(secret)),
      clock_(std::move(clock)),
      rooms_{RoomServer(roomConfig(secret_)), {}},
      chat_{ChatServer(chatConfig(secret_)), {}} {}

std::string LocalRoomHost::mintToken(const std::string& userId) const {
  return protocol::mintRealtimeToken(secret_, userId, clock_() + protocol::kDefaultTokenLifetime);
}

void LocalRoomHost::tick() {
  std::lock_guard lock(mutex_);
  const auto now = clock_();
  rooms_.core.tick(now);
  chat_.core.tick(now);
  flushLocked();
}

template <class Message>
auto& LocalRoomHost::line() {
  // The two lines differ in type, so the choice must be made at compile time for auto& to deduce
  // one return type.
  if constexpr (std::is_same_v<Message, protocol::RoomRequest> || std::is_same_v<Message, protocol::RoomReply>)
    return rooms_;
  else
    return chat_;
}

template <class Reply>
ConnectionId LocalRoomHost::open(Sink<Reply> sink) {
  std::lock_guard lock(mutex_);
  auto& line = this->line<Reply>();
  // Both lines draw from this counter: a room connection may get 1 and the next chat connection 2.
  // It starts at 1, leaving 0 for the clients' "no connection".
  const auto id = nextId_++;
  line.sinks[id] = std::move(sink);
  line.core.open(id, clock_());
  flushLocked();
  return id;
}

template <class Request>
void LocalRoomHost::send(ConnectionId id, const Request& request) {
  std::lock_guard lock(mutex_);
  line<Request>().core.receive(id, request, clock_());
  flushLocked();
}

template <class Reply>
void LocalRoomHost::close(ConnectionId id) {
  std::lock_guard lock(mutex_);
  auto& line = this->line<Reply>();
  // With the sink gone before the flush, nothing the core still addresses to this id is delivered.
  line.sinks.erase(id);
  line.core.closed(id, clock_());
  flushLocked();
}

void LocalRoomHost::flushLocked() {
  flush(rooms_);
  flush(chat_);
}

// The template bodies are visible only here, so the versions other source files link to are
// instantiated by name.
template ConnectionId LocalRoomHost::open(Sink<protocol::RoomReply>);
template ConnectionId LocalRoomHost::open(Sink<protocol::ChatReply>);
template void LocalRoomHost::send(ConnectionId, const protocol::RoomRequest&);
template void LocalRoomHost::send(ConnectionId, const protocol::ChatRequest&);
template void LocalRoomHost::close<protocol::RoomReply>(ConnectionId);
template void LocalRoomHost::close<protocol::ChatReply>(ConnectionId);

}  // namespace ludo::server
