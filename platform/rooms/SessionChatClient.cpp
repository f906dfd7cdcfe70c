/*
 * Runs a chat connection as a state machine that calls only start and the transport's events carry
 * on. connect() opens the transport, transportOpened() sends the credentials, and the
 * Authenticated reply brings Connected, the one state in which send() lets requests out. A
 * requested or an unexpected close ends in transportClosed(), which returns to Disconnected, where
 * connect() is accepted again. Replies reach the listeners from transportReceived() without being
 * stored here.
 */
#include "platform/rooms/SessionChatClient.h"

namespace ludo::platform {

using namespace protocol;

bool SessionChatClient::connect(const RoomConnectSettings& settings) {
  if (state_ != ChatClientState::Disconnected) return false;
  settings_ = settings;
  cause_ = DisconnectCause::None;
  // A cause left from the last connection would otherwise win over the real one in
  // transportClosed().
  announcedCause_ = DisconnectCause::None;
  // The state must change before the transport opens, because transportOpened() does nothing
  // unless it finds Connecting.
  setState(ChatClientState::Connecting);
  openTransport();
  return true;
}

void SessionChatClient::disconnect() {
  if (state_ == ChatClientState::Disconnected || state_ == ChatClientState::Disconnecting) return;
  // Noted before closing, so transportClosed() reports the client's own choice whatever cause the
  // transport gives.
  announcedCause_ = DisconnectCause::DisconnectByClient;
  setState(ChatClientState::Disconnecting);
  closeTransport();
}

bool SessionChatClient::send(ChatRequest request) {
  if (state_ != ChatClientState::Connected) return false;
  sendRequest(request);
  return true;
}

bool SessionChatClient::subscribe(const std::vector<std::string>& channels) { return send(Subscribe{channels}); }
bool SessionChatClient::unsubscribe(const std::vector<std::string>& channels) { return send(Unsubscribe{channels}); }
bool SessionChatClient::setOnlineStatus(int32_t status) { return send(SetStatus{status}); }
bool SessionChatClient::addFriends(const std::vector<std::string>& userIds) { return send(AddFriends{userIds}); }
bool SessionChatClient::removeFriends(const std::vector<std::string>& userIds) { return send(RemoveFriends{userIds}); }
bool SessionChatClient::sendPrivateMessage(const std::string& target, const std::string& text) {
  return send(SendPrivateMessage{target, text});
}

void SessionChatClient::transportOpened() {
  if (state_ != ChatClientState::Connecting) return;
  setState(ChatClientState::Authenticating);
  sendRequest(Authenticate{settings_.appId, settings_.appVersion, settings_.userId, settings_.authParameters,
                           settings_.nickname});
}

void SessionChatClient::transportClosed(DisconnectCause cause) {
  if (state_ == ChatClientState::Disconnected) return;
  // An announced cause goes first; the transport's own cause counts only when neither disconnect()
  // nor a Disconnect reply left one.
  cause_ = announcedCause_ != DisconnectCause::None ? announcedCause_ : cause;
  setState(ChatClientState::Disconnected);
  listeners_.each([&](ChatListener& l) { l.onDisconnected(cause_); });
}

void SessionChatClient::transportReceived(const ChatReply& reply) {
  if (state_ == ChatClientState::Disconnected) return;
  std::visit(
      [&](const auto& m) {
        using M = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<M, Authenticated>) {
          // A repeated or late answer must not announce the connection again.
          if (state_ != ChatClientState::Authenticating) return;
          setState(ChatClientState::Connected);
          listeners_.each([](ChatListener& l) { l.onConnected(); });
        } else if constexpr (std::is_same_v<M, Disconnect>) {
          // Only remembered: the state stays as it is until transportClosed() picks the cause up.
          announcedCause_ = m.cause;
        } else if constexpr (std::is_same_v<M, Subscribed>) {
          listeners_.each([&](ChatListener& l) { l.onSubscribed(m.channels); });
        } else if constexpr (std::is_same_v<M, Unsubscribed>) {
          listeners_.each([&](ChatListener& l) { l.onUnsubscribed(m.channels); });
        } else if constexpr (std::is_same_v<M, StatusUpdate>) {
          listeners_.each([&](ChatListener& l) { l.onStatusUpdate(m.userId, m.status); });
        } else if constexpr (std::is_same_v<M, PrivateMessage>) {
          listeners_.each([&](ChatListener& l) { l.onPrivateMessage(m.sender, m.target, m.text); });
        } else if constexpr (std::is_same_v<M, OperationFailed>) {
          listeners_.each([&](ChatListener& l) { l.onChatOperationFailed(m.code, m.message); });
        }
      },
      reply);
}

void SessionChatClient::setState(ChatClientState next) {
  if (next == state_) return;
  const auto previous = state_;
  // Stored before the callbacks, so a listener that asks state() gets the new value.
  state_ = next;
  listeners_.each([&](ChatListener& l) { l.onChatStateChanged(previous, next); });
}

}  // namespace ludo::platform
