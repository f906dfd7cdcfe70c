#include "platform/rooms/NetworkRoomClient.h"

#include "protocol/FrameCodec.h"

namespace ludo::platform {

NetworkRoomClient::NetworkRoomClient(engine::MainThreadQueue& queue, NetworkClientOptions options)
    : link_(queue, options), homeUrl_(options.url) {}

bool NetworkRoomClient::connect(const RoomConnectSettings& settings) {
  if (!reconnecting_) link_.setUrl(homeUrl_);
  return SessionRoomClient::connect(settings);
}

bool NetworkRoomClient::reconnect() {
  // Back to the node of the room the player was in, for a rejoin.
  reconnecting_ = true;
  const bool started = SessionRoomClient::reconnect();
  reconnecting_ = false;
  return started;
}

bool NetworkRoomClient::relocateTransport(const std::string& address) {
  // Only a plain HOST:PORT goes into the address; scheme, path and trusted certificates stay.
  if (address.empty() || address.find_first_of("/@?# \t\r\n") != std::string::npos) return false;
  const auto& url = homeUrl_;
  const auto schemeEnd = url.find("://");
  if (schemeEnd == std::string::npos) return false;
  const auto pathStart = url.find('/', schemeEnd + 3);
  link_.setUrl(url.substr(0, schemeEnd + 3) + address + (pathStart == std::string::npos ? "" : url.substr(pathStart)));
  openTransport();
  return true;
}

void NetworkRoomClient::setBackgroundTimeout(std::chrono::milliseconds timeout) {
  SessionRoomClient::setBackgroundTimeout(timeout);
  link_.setBackgroundTimeout(timeout);
}

void NetworkRoomClient::openTransport() {
  LinkEvents<protocol::RoomReply> events;
  events.opened = [this] { transportOpened(); };
  events.received = [this](const protocol::RoomReply& reply) { transportReceived(reply); };
  events.closed = [this](protocol::DisconnectCause cause) {
    // A node that cannot be reached any more: the next reconnect starts where the first connect did.
    if (cause == protocol::DisconnectCause::ConnectionFailed) link_.setUrl(homeUrl_);
    transportClosed(cause);
  };
  link_.setBackgroundTimeout(backgroundTimeout());
  link_.open(std::move(events), protocol::decodeRoomReply, protocol::RoomRequest{protocol::Ping{}});
}

void NetworkRoomClient::sendRequest(const protocol::RoomRequest& request) {
  link_.send(protocol::encodeFrame(request));
}

void NetworkRoomClient::closeTransport() { link_.close(protocol::DisconnectCause::DisconnectByClient); }

void NetworkRoomClient::simulateConnectionLoss() { link_.close(protocol::DisconnectCause::ConnectionLost); }

}  // namespace ludo::platform
