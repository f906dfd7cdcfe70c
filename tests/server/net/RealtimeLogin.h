// The Authenticate frame a test peer opens with: a realtime token for `user`,
// valid for an hour, minted with the server's own secret.
#pragma once

#include <chrono>
#include <string>

#include "protocol/RealtimeToken.h"
#include "protocol/RoomFrames.h"

namespace ludo::server::testing {

inline protocol::Authenticate realtimeLogin(const std::string& secret, const std::string& user,
                                            const std::string& app = "app") {
  const auto expiry = protocol::WallClock::now() + std::chrono::hours(1);
  return protocol::Authenticate{app, "1.4", user, {{"Token", protocol::mintRealtimeToken(secret, user, expiry)}}, user};
}

}  // namespace ludo::server::testing
