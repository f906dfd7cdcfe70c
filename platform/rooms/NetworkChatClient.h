// ChatClient over a WebSocket to ludo-server's "/chat" path, with a worker
// thread for the socket; callbacks run inside the owning device's frame.
// Depends on SessionChatClient, NetworkLink.
#pragma once

#include "engine/MainThreadQueue.h"
#include "platform/rooms/NetworkLink.h"
#include "platform/rooms/SessionChatClient.h"

namespace ludo::platform {

class NetworkChatClient final : public SessionChatClient {
 public:
  NetworkChatClient(engine::MainThreadQueue& queue, NetworkClientOptions options);

 protected:
  void openTransport() override;
  void sendRequest(const protocol::ChatRequest& request) override;
  void closeTransport() override;

 private:
  NetworkLink link_;
};

}  // namespace ludo::platform
