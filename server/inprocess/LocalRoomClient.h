// RoomClient over a LocalRoomHost in the same process. Replies arrive
// through the device's MainThreadQueue, like the network client's, so code
// under test sees the same timing (callbacks in the next frame).
// Depends on SessionRoomClient and LocalRoomHost.
#pragma once

#include <memory>

#include "engine/MainThreadQueue.h"
#include "platform/rooms/SessionRoomClient.h"
#include "server/inprocess/LocalRoomHost.h"

namespace ludo::server {

class LocalRoomClient final : public platform::SessionRoomClient {
 public:
  LocalRoomClient(engine::MainThreadQueue& queue, LocalRoomHost& host);
  ~LocalRoomClient() override;

  // Cuts the connection as a lost network would: the service sees a drop,
  // this client reports ConnectionLost in the next frame.
  void simulateConnectionLoss();

 protected:
  void openTransport() override;
  void sendRequest(const protocol::RoomRequest& request) override;
  void closeTransport() override;

 private:
  void endConnection(protocol::DisconnectCause cause);

  engine::MainThreadQueue& queue_;
  LocalRoomHost& host_;
  server::ConnectionId connection_ = 0;
  uint64_t generation_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace ludo::server
