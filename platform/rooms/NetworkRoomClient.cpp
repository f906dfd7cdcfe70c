#include "platform/rooms/NetworkRoomClient.h"

#include "protocol/FrameCodec.h"

namespace ludo::platform {

NetworkRoomClient::NetworkRoomClient(engine::MainThreadQueue& queue, NetworkClientOptions options)
    : link_(queue, std::move(options)) {}

void NetworkRoomClient::setBackgroundTimeout(std::chrono::milliseconds timeout) {
  SessionRoomClient::setBackgroundTimeout(timeout);
  link_.setBackgroundTimeout(timeout);
}

void NetworkRoomClient::openTransport() {
  LinkEvents<protocol::RoomReply> events;
  events.opened = [this] { transportOpened(); };
  events.received = [this](const protocol::RoomReply& reply) { transportReceived(reply); };
  events.closed = [this](protocol::DisconnectCause cause) { transportClosed(cause); };
  link_.setBackgroundTimeout(backgroundTimeout());
  link_.open(std::move(events), protocol::decodeRoomReply, protocol::RoomRequest{protocol::Ping{}});
}

void NetworkRoomClient::sendRequest(const protocol::RoomRequest& request) {
  link_.send(protocol::encodeFrame(request));
}

void NetworkRoomClient::closeTransport() { link_.close(protocol::DisconnectCause::DisconnectByClient); }

void NetworkRoomClient::simulateConnectionLoss() { link_.close(protocol::DisconnectCause::ConnectionLost); }

}  // namespace ludo::platform
