// The bodies the client posts to the auth API: phone entry, profile submission
// and one-time password check/resend. Written as JSON with every field in its
// listed order, integers as numbers, text as strings, absent text as null.
// Used by RestClient. Depends on the standard library (nlohmann-json in the .cpp).
#pragma once

#include <optional>
#include <string>

namespace ludo {

// "auth/GetUser"
struct Register {
  int languageTypeId = 0;         // language code of the client
  std::optional<std::string> mn;  // phone number as typed
  int ty = 0;                     // client type code

  [[nodiscard]] std::string toJson() const;
};

// "Auth/VerifyMobileNumber"
struct RefferScreen {
  std::optional<std::string> mn;   // phone number
  std::optional<std::string> nm;   // profile name
  std::optional<std::string> rc;   // referral code
  std::optional<std::string> tkn;  // the stored user key "UK"
  int ty = 0;

  [[nodiscard]] std::string toJson() const;
};

// "Auth/VerifyOtp" and, with `otp` empty, "Auth/ResendOtpForLoginSignUp"
struct Otp {
  std::optional<std::string> mn;
  std::optional<std::string> otp;  // as typed
  std::optional<std::string> tkn;  // the stored user key "UK"
  int ty = 0;

  [[nodiscard]] std::string toJson() const;
};

// The client's type and language codes are configured as text and parsed when
// a request is built; text that is not a number gives 0.
[[nodiscard]] int parseClientCode(const std::string& text);

}  // namespace ludo
