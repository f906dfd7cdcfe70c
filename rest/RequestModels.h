// The bodies the client posts to the auth API: phone entry, profile submission
// and one-time password check/resend. Written with protocol::requestText: every
// field in its listed order, integers as numbers, text as strings, absent text
// as null. Used by RestClient. Depends on protocol/RestModels.h.
#pragma once

#include <string>

#include "protocol/RestModels.h"

namespace ludo {

// The models and their field tables live with the service's (protocol/RestModels.h).
using protocol::rest::Otp;
using protocol::rest::RefferScreen;
using protocol::rest::Register;

// The client's type and language codes are configured as text and parsed when
// a request is built; text that is not a number gives 0.
[[nodiscard]] int parseClientCode(const std::string& text);

}  // namespace ludo
