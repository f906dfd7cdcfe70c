/*
 * Decides whether an authentication request is admitted, and builds the key that keeps
 * applications and their versions apart. Presence and length of the identity fields are checked
 * before the token, and the first check that fails sets the cause and message.
 */
#include "server/rooms/Admission.h"

namespace ludo::server {

AdmissionResult admit(const std::string& secret, const protocol::Authenticate& request,
                      protocol::WallClock::time_point now) {
  using protocol::DisconnectCause;
  AdmissionResult result;
  auto refuse = [&](DisconnectCause cause, std::string message) {
    result.cause = cause;
    result.message = std::move(message);
    return result;
  };
  if (request.appId.empty() || request.appVersion.empty() || request.userId.empty())
    return refuse(DisconnectCause::InvalidAuthentication, "application id, app version and user id are all required");
  if (request.appId.size() > kMaxIdentityLength || request.appVersion.size() > kMaxIdentityLength ||
      request.userId.size() > kMaxIdentityLength || request.nickname.size() > kMaxIdentityLength)
    return refuse(DisconnectCause::InvalidAuthentication, "identity field too long");

  const std::string* token = nullptr;
  // The loop runs to the end, so a repeated key would leave the last value in force. The pointer
  // refers into the request and is used only during this call.
  for (const auto& [key, value] : request.authParameters)
    if (key == "Token") token = &value;
  if (!token) return refuse(DisconnectCause::InvalidAuthentication, "missing \"Token\" parameter");

  const auto check = protocol::checkRealtimeToken(secret, *token, request.userId, now);
  if (check == protocol::TokenCheck::Valid) {
    result.admitted = true;
    return result;
  }
  // Expiry has its own cause, so a caller can tell it from the other token failures, which differ
  // only in their message.
  return refuse(check == protocol::TokenCheck::Expired ? DisconnectCause::AuthenticationExpired
                                                       : DisconnectCause::InvalidAuthentication,
                protocol::toString(check));
}

// An id "ab" with version "c" gives "2:ab/c". The version needs no length because it runs to the
// end.
std::string partitionOf(const protocol::Authenticate& request) {
  // Length-prefixed so "a"+"bc" and "ab"+"c" stay apart.
  return std::to_string(request.appId.size()) + ":" + request.appId + "/" + request.appVersion;
}

}  // namespace ludo::server
