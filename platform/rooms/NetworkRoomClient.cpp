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
  NetworkLink::Events events;
  events.opened = [this] { transportOpened(); };
  events.received = [this](const std::string& message) {
    std::vector<std::string_view> frames;
    if (!protocol::splitFrames(message, frames)) {
      link_.close(protocol::DisconnectCause::ProtocolError);
      return;
    }
    for (const auto frame : frames) {
      auto decoded = protocol::decodeRoomReply(frame);
      if (decoded.status == protocol::DecodeStatus::Malformed) {
        link_.close(protocol::DisconnectCause::ProtocolError);
        return;
      }
      // A reply kind this client does not know comes from a newer server: skipped.
      if (decoded.status == protocol::DecodeStatus::Ok) transportReceived(*decoded.message);
    }
  };
  events.closed = [this](protocol::DisconnectCause cause) { transportClosed(cause); };
  link_.setBackgroundTimeout(backgroundTimeout());
  link_.open(std::move(events), protocol::encodeFrame(protocol::RoomRequest{protocol::Ping{}}));
}

void NetworkRoomClient::sendRequest(const protocol::RoomRequest& request) {
  link_.send(protocol::encodeFrame(request));
}

void NetworkRoomClient::closeTransport() { link_.close(protocol::DisconnectCause::DisconnectByClient); }

void NetworkRoomClient::simulateConnectionLoss() { link_.close(protocol::DisconnectCause::ConnectionLost); }

}  // namespace ludo::platform
