// What a WebSocket endpoint of ludo-server plugs into HttpServer: the service
// gets opened connections, their binary messages and their closing, and
// answers through WebSocketPeers. All calls run on the server's I/O thread.
// Standard library only, so services and their tests need no Asio.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace ludo::server {

using ConnectionId = uint64_t;

// The server side of the open connections, handed to a service.
class WebSocketPeers {
 public:
  virtual ~WebSocketPeers() = default;
  // Queues one binary message; frames to one connection leave in call order.
  // Shared so one encoded frame can go to many receivers without copies.
  virtual void send(ConnectionId id, std::shared_ptr<const std::string> frame) = 0;
  // Sends what is queued, then closes; onClose follows.
  virtual void close(ConnectionId id) = 0;
};

class WebSocketService {
 public:
  virtual ~WebSocketService() = default;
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
