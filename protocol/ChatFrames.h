// The messages of the chat presence service. Authentication, keep-alive,
// failures and the final Disconnect reuse the room service's messages.
// Depends on RoomFrames.h.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "protocol/RoomFrames.h"

namespace ludo::protocol {

// [Client to service]
struct Subscribe {
  // The tag is the first item of the frame array and picks the struct when reading, so it must be
  // unique within its variant: of two equal tags, the alternative listed first in ChatRequest
  // would take both.
  static constexpr uint8_t kTag = 40;
  std::vector<std::string> channels;
};
struct Unsubscribe {
  static constexpr uint8_t kTag = 41;
  std::vector<std::string> channels;
};
struct SetStatus {
  static constexpr uint8_t kTag = 42;
  // Travels as a plain integer: a value outside the 32-bit range is refused while decoding, but
  // any other passes unchecked.
  int32_t status = 0;
};
struct AddFriends {
  static constexpr uint8_t kTag = 43;
  std::vector<std::string> userIds;
};
struct RemoveFriends {
  static constexpr uint8_t kTag = 44;
  std::vector<std::string> userIds;
};
struct SendPrivateMessage {
  static constexpr uint8_t kTag = 45;
  std::string target;
  std::string text;
};

using ChatRequest =
    std::variant<Authenticate, Subscribe, Unsubscribe, SetStatus, AddFriends, RemoveFriends, SendPrivateMessage, Ping>;

// [Service to client]
struct Subscribed {
  // The service's own chat messages are numbered from 140, apart from the 40s of the requests.
  // ChatReply and ChatRequest are searched separately, each for its own tags.
  static constexpr uint8_t kTag = 140;
  std::vector<std::string> channels;
};
struct Unsubscribed {
  static constexpr uint8_t kTag = 141;
  std::vector<std::string> channels;
};
struct StatusUpdate {
  static constexpr uint8_t kTag = 142;
  std::string userId;
  int32_t status = 0;
};
struct PrivateMessage {
  static constexpr uint8_t kTag = 143;
  std::string sender;
  std::string target;
  std::string text;
};

using ChatReply = std::variant<Authenticated, Disconnect, Subscribed, Unsubscribed, StatusUpdate, PrivateMessage,
                               OperationFailed, Pong>;

}  // namespace ludo::protocol
