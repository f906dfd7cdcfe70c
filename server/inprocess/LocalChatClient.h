// ChatClient over a LocalRoomHost in the same process; replies arrive
// through the device's MainThreadQueue. Depends on SessionChatClient, LocalRoomHost.
#pragma once

#include <memory>

#include "engine/MainThreadQueue.h"
#include "platform/rooms/SessionChatClient.h"
#include "server/inprocess/LocalRoomHost.h"

namespace ludo::server {

class LocalChatClient final : public platform::SessionChatClient {
 public:
  LocalChatClient(engine::MainThreadQueue& queue, LocalRoomHost& host);
  ~LocalChatClient() override;
  void simulateConnectionLoss();

 protected:
  void openTransport() override;
  void sendRequest(const protocol::ChatRequest& request) override;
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
