/*
 * Links a chat session to a host in the same process: requests go to the host directly, while
 * replies and state changes come back as tasks on the queue. Each task carries the generation it
 * was made under, and opening or ending a connection raises the counter, so tasks of an earlier
 * connection do nothing.
 */
#include "server/inprocess/LocalChatClient.h"

namespace ludo::server {

LocalChatClient::LocalChatClient(engine::MainThreadQueue& queue, LocalRoomHost& host) : queue_(queue), host_(host) {}

LocalChatClient::~LocalChatClient() {
  if (connection_) host_.closeChat(connection_);
}

void LocalChatClient::openTransport() {
  const uint64_t generation = ++generation_;
  std::weak_ptr<int> alive = alive_;
  connection_ = host_.openChat(
      [this, alive, generation](std::shared_ptr<const protocol::ChatReply> reply, server::AfterSend after) {
        queue_.post([this, alive, generation, reply, after] {
          // The alive test comes first: once the client is destroyed, reading generation_ would
          // touch freed memory.
          if (alive.expired() || generation != generation_) return;
          transportReceived(*reply);
          // transportReceived may itself end or reopen the connection; testing the generation
          // again keeps this from clearing the newer connection's id.
          if (after == server::AfterSend::Close && generation == generation_) {
            connection_ = 0;
            transportClosed(protocol::DisconnectCause::ConnectionLost);
          }
        });
      });
  queue_.post([this, alive, generation] {
    if (!alive.expired() && generation == generation_) transportOpened();
  });
}

void LocalChatClient::sendRequest(const protocol::ChatRequest& request) {
  if (connection_) host_.sendChat(connection_, request);
}

void LocalChatClient::closeTransport() { endConnection(protocol::DisconnectCause::DisconnectByClient); }

void LocalChatClient::simulateConnectionLoss() { endConnection(protocol::DisconnectCause::ConnectionLost); }

void LocalChatClient::endConnection(protocol::DisconnectCause cause) {
  if (!connection_) return;
  host_.closeChat(connection_);
  connection_ = 0;
  const uint64_t generation = ++generation_;
  std::weak_ptr<int> alive = alive_;
  queue_.post([this, alive, generation, cause] {
    if (!alive.expired() && generation == generation_) transportClosed(cause);
  });
}

}  // namespace ludo::server
