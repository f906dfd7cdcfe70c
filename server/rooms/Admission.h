// The admission check shared by the room and chat cores: is this
// Authenticate message a valid realtime token for the user id it names?
// Depends on protocol/RealtimeToken.h.
#pragma once

#include <string>

#include "protocol/RealtimeToken.h"
#include "protocol/RoomFrames.h"

namespace ludo::server {

struct AdmissionResult {
  bool admitted = false;
  protocol::DisconnectCause cause = protocol::DisconnectCause::None;  // when refused
  std::string message;                                                // when refused
};

// Limits on the identity fields, so one peer cannot make us store huge strings.
inline constexpr size_t kMaxIdentityLength = 128;

[[nodiscard]] AdmissionResult admit(const std::string& secret, const protocol::Authenticate& request,
                                    protocol::WallClock::time_point now);

// The namespace a connection lives in: clients of other applications or
// versions never see each other's rooms.
std::string partitionOf(const protocol::Authenticate& request);

}  // namespace ludo::server
