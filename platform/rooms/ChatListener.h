// Receiver of a ChatClient's callbacks; empty defaults, override what you
// handle. Called on the game thread inside the owning device's frame.
// Depends on protocol/RoomModel.h (for the disconnect cause).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/RoomModel.h"

namespace ludo::platform {

enum class ChatClientState : uint8_t;

class ChatListener {
 public:
  virtual ~ChatListener() = default;

  virtual void onChatStateChanged(ChatClientState /*previous*/, ChatClientState /*current*/) {}
  virtual void onConnected() {}
  virtual void onDisconnected(protocol::DisconnectCause /*cause*/) {}
  virtual void onSubscribed(const std::vector<std::string>& /*channels*/) {}
  virtual void onUnsubscribed(const std::vector<std::string>& /*channels*/) {}
  // A followed user's status: once on follow, then on every change; 0 = offline.
  virtual void onStatusUpdate(const std::string& /*userId*/, int32_t /*status*/) {}
  // A private message to or from this user: the target gets it, the sender gets its echo.
  virtual void onPrivateMessage(const std::string& /*sender*/, const std::string& /*target*/,
                                const std::string& /*text*/) {}
  virtual void onChatOperationFailed(protocol::ErrorCode /*code*/, const std::string& /*message*/) {}
};

}  // namespace ludo::platform
