// What the chat core tells, and asks, the other nodes of a cluster: a user's
// status changes, the statuses of users connected elsewhere, and private
// messages to users connected elsewhere. Users are "partition|user id" keys.
// Without one (a single process) the chat core knows only its own users.
// Implemented over Redis pub/sub by server/cluster. Depends on protocol/.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "protocol/ChatFrames.h"

namespace ludo::server {

// One message from another node: a user's status (StatusUpdate with the
// user key as id) or a private message (with the target's user key as target).
using RemotePresence = std::variant<protocol::StatusUpdate, protocol::PrivateMessage>;

class PresenceRelay {
 public:
  virtual ~PresenceRelay() = default;
  virtual void statusChanged(const std::string& userKey, int32_t status) = 0;  // 0: offline
  // The status of each given user connected to another node; absent ones are offline.
  virtual std::map<std::string, int32_t> statusesOf(const std::vector<std::string>& userKeys) = 0;
  virtual void sendPrivateMessage(const std::string& targetKey, const protocol::PrivateMessage& message) = 0;
};

}  // namespace ludo::server
