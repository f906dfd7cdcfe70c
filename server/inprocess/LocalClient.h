// A room or chat client over a LocalRoomHost in the same process: the shared
// protocol session (SessionRoomClient or SessionChatClient) with the host as
// its transport. Replies arrive through the device's MainThreadQueue, like the
// network clients', so code under test sees the same timing (callbacks in the
// next frame). Depends on the sessions and LocalRoomHost.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/Lifetime.h"
#include "engine/MainThreadQueue.h"
#include "platform/rooms/SessionChatClient.h"
#include "platform/rooms/SessionRoomClient.h"
#include "server/inprocess/LocalRoomHost.h"

namespace ludo::server {

template <class Session, class Request, class Reply>
class LocalClient final : public Session {
 public:
  LocalClient(engine::MainThreadQueue& queue, LocalRoomHost& host) : queue_(queue), host_(host) {}
  ~LocalClient() override {
    if (connection_) host_.close<Reply>(connection_);
  }

  // Cuts the connection as a lost network would: the service sees a drop,
  // this client reports ConnectionLost in the next frame.
  void simulateConnectionLoss() { endConnection(protocol::DisconnectCause::ConnectionLost); }

 protected:
  void openTransport() override {
    const uint64_t generation = ++generation_;
    // Made here on the game thread; the host calls the sink on whichever thread sends.
    auto receive = lifetime_.guard([this, generation](const std::shared_ptr<const Reply>& reply, AfterSend after) {
      if (generation != generation_) return;
      this->transportReceived(*reply);
      if (after == AfterSend::Close && generation == generation_) {
        connection_ = 0;
        this->transportClosed(protocol::DisconnectCause::ConnectionLost);
      }
    });
    connection_ = host_.open<Reply>([this, receive](std::shared_ptr<const Reply> reply, AfterSend after) {
      queue_.post([receive, reply, after] { receive(reply, after); });
    });
    queue_.post(lifetime_.guard([this, generation] {
      if (generation == generation_) this->transportOpened();
    }));
  }
  void sendRequest(const Request& request) override {
    if (connection_) host_.send(connection_, request);
  }
  void closeTransport() override { endConnection(protocol::DisconnectCause::DisconnectByClient); }

 private:
  void endConnection(protocol::DisconnectCause cause) {
    if (!connection_) return;
    host_.close<Reply>(connection_);
    connection_ = 0;
    const uint64_t generation = ++generation_;
    queue_.post(lifetime_.guard([this, generation, cause] {
      if (generation == generation_) this->transportClosed(cause);
    }));
  }

  engine::MainThreadQueue& queue_;
  LocalRoomHost& host_;
  ConnectionId connection_ = 0;
  uint64_t generation_ = 0;
  engine::Lifetime lifetime_;  // queued replies for a client that is gone are dropped
};

using LocalRoomClient = LocalClient<platform::SessionRoomClient, protocol::RoomRequest, protocol::RoomReply>;
using LocalChatClient = LocalClient<platform::SessionChatClient, protocol::ChatRequest, protocol::ChatReply>;

}  // namespace ludo::server
