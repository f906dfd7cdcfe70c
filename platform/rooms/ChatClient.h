// The client of the chat presence service: connect with the same custom
// authentication as the room service, subscribe to channels, set the own
// status, follow friends' statuses, private messages.
// Used by the online manager and the friends screen; implemented over a
// WebSocket (NetworkChatClient) and over an in-process core (LocalChatClient, server/inprocess).
// Every call and every callback happens on the owning device's game thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rooms/ChatListener.h"
#include "platform/rooms/RoomClient.h"

namespace ludo::platform {

enum class ChatClientState : uint8_t { Disconnected, Connecting, Authenticating, Connected, Disconnecting };

const char* toString(ChatClientState state);

// Status numbers with a meaning to the service itself; others pass through.
inline constexpr int32_t kChatStatusOffline = 0;
inline constexpr int32_t kChatStatusOnline = 2;

class ChatClient {
 public:
  virtual ~ChatClient() = default;

  // The listener must outlive its registration; changes during callbacks are safe.
  virtual void addListener(ChatListener& listener) = 0;
  virtual void removeListener(ChatListener& listener) = 0;

  // Same settings shape as the room client; `appId` is the chat application id.
  // False unless Disconnected. Ends in onConnected or onDisconnected(cause).
  virtual bool connect(const RoomConnectSettings& settings) = 0;
  virtual void disconnect() = 0;

  // Each returns false (nothing sent) unless Connected.
  virtual bool subscribe(const std::vector<std::string>& channels) = 0;
  virtual bool unsubscribe(const std::vector<std::string>& channels) = 0;
  virtual bool setOnlineStatus(int32_t status) = 0;
  virtual bool addFriends(const std::vector<std::string>& userIds) = 0;
  virtual bool removeFriends(const std::vector<std::string>& userIds) = 0;
  virtual bool sendPrivateMessage(const std::string& targetUserId, const std::string& text) = 0;

  virtual ChatClientState state() const = 0;
  virtual protocol::DisconnectCause disconnectCause() const = 0;
  virtual const std::string& userId() const = 0;
  bool isConnected() const { return state() == ChatClientState::Connected; }
};

}  // namespace ludo::platform
