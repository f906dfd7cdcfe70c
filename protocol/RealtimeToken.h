// Realtime tokens: the ticket that admits a user to the room and chat services.
// The account backend mints them after sign-in; the room and chat cores check
// them. HMAC-SHA256 (libsodium) over the user id and the expiry, keyed by the
// server secret, so any process holding the same secret can mint or check.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace ludo::protocol {

using WallClock = std::chrono::system_clock;

enum class TokenCheck {
  Valid,
  Malformed,     // not a token of ours at all (wrong shape, bad encoding)
  BadSignature,  // shaped right but not signed with this secret, or altered
  WrongUser,     // signed, but for another user id
  Expired,       // signed for this user, but its expiry has passed
};

// How long a freshly minted token stays valid when the caller has no reason
// to choose otherwise (a day: long enough for a session, short enough to age out).
inline constexpr std::chrono::seconds kDefaultTokenLifetime = std::chrono::hours(24);

// Mints a token for `userId` that expires at `expiry` (whole seconds).
// An empty `secret` is refused (reported, and the token is empty); any length works as an HMAC key.
[[nodiscard]] std::string mintRealtimeToken(std::string_view secret, std::string_view userId,
                                            WallClock::time_point expiry);

// Checks `token` for `userId` at time `now`. Comparison of signatures is
// constant-time. Never throws; every defect maps to one of the results.
[[nodiscard]] TokenCheck checkRealtimeToken(std::string_view secret, std::string_view token, std::string_view userId,
                                            WallClock::time_point now);

// Short English name of a result, for error messages and logs.
const char* toString(TokenCheck check);

}  // namespace ludo::protocol
