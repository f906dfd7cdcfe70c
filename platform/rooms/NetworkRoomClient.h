// RoomClient over a WebSocket to ludo-server's "/realtime" path, with a
// worker thread for the socket; callbacks run inside the owning device's
// frame through its MainThreadQueue. Depends on SessionRoomClient, NetworkLink.
#pragma once

#include "engine/MainThreadQueue.h"
#include "platform/rooms/NetworkLink.h"
#include "platform/rooms/SessionRoomClient.h"

namespace ludo::platform {

class NetworkRoomClient final : public SessionRoomClient {
 public:
  NetworkRoomClient(engine::MainThreadQueue& queue, NetworkClientOptions options);

  void setBackgroundTimeout(std::chrono::milliseconds timeout) override;
  // Closes the socket as a lost network would (a fault-injection switch):
  // the service sees the connection go, this client reports ConnectionLost.
  void simulateConnectionLoss();

 protected:
  void openTransport() override;
  void sendRequest(const protocol::RoomRequest& request) override;
  void closeTransport() override;

 private:
  NetworkLink link_;
};

}  // namespace ludo::platform
