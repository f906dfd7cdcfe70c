// The REST backend's answer codes (the `rs` field) and the message shown for
// each. Used by the sign-up flow and every caller that shows a backend refusal.
// Depends on the standard library.
#pragma once

#include <string>

namespace ludo {

enum class optApiResponse {
  Failed = 0,
  Success = 1,
  Exception = 2,
  InvalidRequest = 3,
  NoRecordFound = 4,
  MobileVerificationRequired = 101,
  TokenInvalid = 102,
  MobileNoRequired = 103,
  OtpVerificationRequired = 104,
  InvalidReferCode = 105,
  MobileNoAlreadyExists = 106,
  InvalidOtp = 107,
  AlreadyVerified = 108,
  LevelNoIsRequired = 109,
  InvalidEmail = 110,
  EmailAlreadyExists = 111,
};

// The message of an answer code; the empty text for a code without a name.
std::string getResponseMessgare(int code);

}  // namespace ludo
