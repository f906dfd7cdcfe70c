// What a WebSocket endpoint of ludo-server plugs into HttpServer: the service
// gets opened connections, their binary messages and their closing, and
// answers through WebSocketPeers. The server runs several network threads,
// each owning the connections it accepted; an endpoint has one service per
// thread, and every call about a connection comes on its thread to that
// thread's service. Standard library only, so services and their tests need no Asio.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "server/net/SharedFrame.h"

namespace ludo::server {

// Unique in one server; the id says which network thread owns the connection.
using ConnectionId = uint64_t;

inline unsigned threadOf(ConnectionId id, unsigned threads) { return static_cast<unsigned>(id % threads); }

// The server side of the open connections of one network thread, handed to its service.
class WebSocketPeers {
 public:
  virtual ~WebSocketPeers() = default;
  // Queues one binary message to a connection of this thread; frames to one
  // connection leave in call order. Shared so one encoded frame can go to
  // many receivers (on any thread) without copies.
  virtual void send(ConnectionId id, SharedFrame frame) = 0;
  // Sends what is queued, then closes; onClose follows.
  virtual void close(ConnectionId id) = 0;
  // An empty frame to encode into, from this thread's pool.
  virtual SharedFrame newFrame() = 0;
};

class WebSocketService {
 public:
  virtual ~WebSocketService() = default;
  // When the service is added: the peers of its thread, for sends before any connection opened there.
  virtual void attach(WebSocketPeers&) {}
  virtual void onOpen(ConnectionId id, WebSocketPeers& peers, const std::string& remoteAddress) = 0;
  virtual void onMessage(ConnectionId id, std::string_view frame) = 0;
  // The peer sent a message over the size limit; the server closes the
  // connection after whatever the service sends now (its protocol error).
  virtual void onOversizedMessage(ConnectionId id) = 0;
  // The transport is gone (either side closed, or it dropped); no sends after this.
  virtual void onClose(ConnectionId id) = 0;
  // Called every HttpServerOptions::tickInterval for timers (time-to-live, keep-alive, coalesced updates).
  virtual void onTick() = 0;
};

}  // namespace ludo::server
