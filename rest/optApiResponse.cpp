/*
 * Maps an answer code to fixed English text through one switch; it keeps no state, so it can be
 * called at any time and in any order.
 */
#include "rest/optApiResponse.h"

namespace ludo {

std::string getResponseMessgare(int code) {
  // The enum's underlying type is int, so casting a number that has no enumerator is well defined
  // and simply matches no case. For example 107 gives "Invalid otp", while 50 passes the whole
  // switch.
  switch (static_cast<optApiResponse>(code)) {
    case optApiResponse::Failed: return "Failed";
    case optApiResponse::Success: return "Success";
    case optApiResponse::Exception: return "Exception";
    case optApiResponse::InvalidRequest: return "Invalid request";
    case optApiResponse::NoRecordFound: return "No record found";
    case optApiResponse::MobileVerificationRequired: return "Mobile verification is required to complete sign up";
    case optApiResponse::TokenInvalid: return "Token is invalid";
    case optApiResponse::MobileNoRequired: return "Mobile no. is required";
    case optApiResponse::OtpVerificationRequired: return "Otp verification is required to complete sign up";
    case optApiResponse::InvalidReferCode: return "Invalid refer code";
    case optApiResponse::MobileNoAlreadyExists: return "Mobile no. already exists";
    case optApiResponse::InvalidOtp: return "Invalid otp";
    case optApiResponse::AlreadyVerified: return "Already verified";
    case optApiResponse::LevelNoIsRequired: return "Level no. is required";
    case optApiResponse::InvalidEmail: return "Email is not registered";
    case optApiResponse::EmailAlreadyExists: return "EmailId already exists";
  }
  // With no default label above, a compiler can still warn when a new enumerator is left without
  // its text.
  return {};
}

}  // namespace ludo
