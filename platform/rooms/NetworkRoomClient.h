// RoomClient over a WebSocket to ludo-server's "/realtime" path, with a
// worker thread for the socket; callbacks run inside the owning device's
// frame through its MainThreadQueue. When a server of a cluster sends a join
// to another node, the client moves there (same scheme and path); a new
// connect() starts at the first address again, and so does a reconnect once
// the moved-to node cannot be reached. Depends on SessionRoomClient, NetworkLink.
#pragma once

#include "engine/MainThreadQueue.h"
#include "platform/rooms/NetworkLink.h"
#include "platform/rooms/SessionRoomClient.h"

namespace ludo::platform {

class NetworkRoomClient final : public SessionRoomClient {
 public:
  NetworkRoomClient(engine::MainThreadQueue& queue, NetworkClientOptions options);

  bool connect(const RoomConnectSettings& settings) override;
  bool reconnect() override;
  void setBackgroundTimeout(std::chrono::milliseconds timeout) override;
  // Closes the socket as a lost network would (a fault-injection switch):
  // the service sees the connection go, this client reports ConnectionLost.
  void simulateConnectionLoss();

 protected:
  void openTransport() override;
  void sendRequest(const protocol::RoomRequest& request) override;
  void closeTransport() override;
  bool relocateTransport(const std::string& address) override;

 private:
  NetworkLink link_;
  const std::string homeUrl_;
  bool reconnecting_ = false;
};

}  // namespace ludo::platform
