/*
 * Joins the chat session to a NetworkLink: the link's open, reply and close events feed the
 * session's transport handlers, and the session's requests leave as encoded frames.
 */
#include "platform/rooms/NetworkChatClient.h"

#include "protocol/FrameCodec.h"

namespace ludo::platform {

NetworkChatClient::NetworkChatClient(engine::MainThreadQueue& queue, NetworkClientOptions options)
    : link_(queue, std::move(options)) {}

void NetworkChatClient::openTransport() {
  LinkEvents<protocol::ChatReply> events;
  // These callbacks hold a bare this; link_ is a member, and its destructor stops further events.
  events.opened = [this] { transportOpened(); };
  events.received = [this](const protocol::ChatReply& reply) { transportReceived(reply); };
  events.closed = [this](protocol::DisconnectCause cause) { transportClosed(cause); };
  link_.open(std::move(events), protocol::decodeChatReply, protocol::ChatRequest{protocol::Ping{}});
}

void NetworkChatClient::sendRequest(const protocol::ChatRequest& request) {
  link_.send(protocol::encodeFrame(request));
}

void NetworkChatClient::closeTransport() { link_.close(protocol::DisconnectCause::DisconnectByClient); }

}  // namespace ludo::platform
