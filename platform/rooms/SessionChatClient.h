// The client side of the chat protocol, shared by the network and the
// in-process chat clients: state, requests and callbacks. Subclasses move
// requests and replies and report transport events on the game thread.
// Depends on ChatClient.h and protocol/.
#pragma once

#include "platform/rooms/ChatClient.h"
#include "platform/rooms/ListenerList.h"
#include "protocol/ChatFrames.h"

namespace ludo::platform {

class SessionChatClient : public ChatClient {
 public:
  void addListener(ChatListener& listener) override { listeners_.add(listener); }
  void removeListener(ChatListener& listener) override { listeners_.remove(listener); }

  bool connect(const RoomConnectSettings& settings) override;
  void disconnect() override;
  bool subscribe(const std::vector<std::string>& channels) override;
  bool unsubscribe(const std::vector<std::string>& channels) override;
  bool setOnlineStatus(int32_t status) override;
  bool addFriends(const std::vector<std::string>& userIds) override;
  bool removeFriends(const std::vector<std::string>& userIds) override;
  bool sendPrivateMessage(const std::string& targetUserId, const std::string& text) override;

  ChatClientState state() const override { return state_; }
  protocol::DisconnectCause disconnectCause() const override { return cause_; }
  const std::string& userId() const override { return settings_.userId; }

 protected:
  SessionChatClient() = default;
  virtual void openTransport() = 0;
  virtual void sendRequest(const protocol::ChatRequest& request) = 0;
  virtual void closeTransport() = 0;

  void transportOpened();
  void transportReceived(const protocol::ChatReply& reply);
  void transportClosed(protocol::DisconnectCause cause);

 private:
  void setState(ChatClientState next);
  bool send(protocol::ChatRequest request);

  ListenerList<ChatListener> listeners_;
  RoomConnectSettings settings_;
  ChatClientState state_ = ChatClientState::Disconnected;
  protocol::DisconnectCause cause_ = protocol::DisconnectCause::None;
  protocol::DisconnectCause announcedCause_ = protocol::DisconnectCause::None;
};

}  // namespace ludo::platform
