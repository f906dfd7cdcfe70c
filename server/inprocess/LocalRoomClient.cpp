/*
 * Gives a room session a host in the same process as its transport: requests pass straight
 * through, and replies and open or close reports run later from the queue. A task acts only while
 * the client exists and the generation it captured is still current.
 */
#include "server/inprocess/LocalRoomClient.h"

namespace ludo::server {

LocalRoomClient::LocalRoomClient(engine::MainThreadQueue& queue, LocalRoomHost& host) : queue_(queue), host_(host) {}

LocalRoomClient::~LocalRoomClient() {
  if (connection_) host_.closeRoom(connection_);
}

void LocalRoomClient::openTransport() {
  // Opening as generation 1 and then ending the connection moves the counter to 2, so replies
  // still queued with 1 are dropped.
  const uint64_t generation = ++generation_;
  std::weak_ptr<int> alive = alive_;
  connection_ = host_.openRoom(
      [this, alive, generation](std::shared_ptr<const protocol::RoomReply> reply, server::AfterSend after) {
        queue_.post([this, alive, generation, reply, after] {
          if (alive.expired() || generation != generation_) return;
          transportReceived(*reply);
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

void LocalRoomClient::sendRequest(const protocol::RoomRequest& request) {
  if (connection_) host_.sendRoom(connection_, request);
}

void LocalRoomClient::closeTransport() { endConnection(protocol::DisconnectCause::DisconnectByClient); }

void LocalRoomClient::simulateConnectionLoss() { endConnection(protocol::DisconnectCause::ConnectionLost); }

void LocalRoomClient::endConnection(protocol::DisconnectCause cause) {
  // With connection_ at 0, a second close, or one after the host's Close was handled, reports
  // nothing.
  if (!connection_) return;
  host_.closeRoom(connection_);
  connection_ = 0;
  const uint64_t generation = ++generation_;
  std::weak_ptr<int> alive = alive_;
  queue_.post([this, alive, generation, cause] {
    if (!alive.expired() && generation == generation_) transportClosed(cause);
  });
}

}  // namespace ludo::server
