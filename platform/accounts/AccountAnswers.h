// Readers for the account backend's JSON answers and refusals, kept apart from
// the transport so the fuzz target and the tests reach them directly. They read
// through the models of protocol/AccountModels.h. Used by HttpAccountClient.
// Depends on AccountTypes.h.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/accounts/AccountTypes.h"

namespace ludo::platform {

struct SignInAnswer {
  LoginResult login;
  std::string sessionTicket;  // secret: the client keeps it, nobody logs it
};

// Each returns nothing when the body is not the answer it should be.
[[nodiscard]] std::optional<SignInAnswer> readSignInAnswer(std::string_view body);
[[nodiscard]] std::optional<UserDataRecords> readUserDataAnswer(std::string_view body);
[[nodiscard]] std::optional<std::vector<FriendInfo>> readFriendsAnswer(std::string_view body);
[[nodiscard]] std::optional<std::string> readRealtimeTokenAnswer(std::string_view body);
[[nodiscard]] std::optional<std::chrono::system_clock::time_point> readServerTimeAnswer(std::string_view body);
// Any JSON object counts as a plain success ("{}").
[[nodiscard]] bool readDoneAnswer(std::string_view body);

// A refusal: the status and, from a JSON refusal body (protocol::accounts::Refusal),
// the backend's words; anything else gives "ServiceError" with the status.
[[nodiscard]] AccountError readRefusal(int httpStatus, std::string_view body);

}  // namespace ludo::platform
