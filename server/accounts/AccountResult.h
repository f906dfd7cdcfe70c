// The value every account backend call returns: an error kind with a message
// for the player, or the call's value. Used by AccountService, its HTTP front
// and the in-process account client; depends on nothing else.
#pragma once

#include <string>
#include <utility>

namespace ludo::server {

enum class AccountError {
  None,
  InvalidRequest,       // a field is missing or malformed
  NotSignedIn,          // unknown, expired or missing session ticket
  AccountNotFound,      // no account for this custom id, e-mail or social id
  InvalidCredentials,   // e-mail and password do not match
  EmailTaken,           // registration with an address already in use
  InvalidEmail,         // the address fails the e-mail check
  InvalidPassword,      // shorter than six characters
  SocialTokenInvalid,   // the social provider does not know this access token
  SocialAlreadyLinked,  // the social account belongs to another account (link not forced)
  WrongTitle,           // the request names a title this server does not serve
  RateLimited,          // too many requests of this kind; try again later
  Internal,             // storage failure; nothing was changed
};

// Stable wire names of the errors ("AccountNotFound", ...).
const char* accountErrorName(AccountError error);

template <class T>
struct AccountResult {
  AccountError error = AccountError::None;
  std::string message;  // human-readable, safe to show; never contains a secret
  T value{};

  bool ok() const { return error == AccountError::None; }

  static AccountResult success(T value) { return {AccountError::None, {}, std::move(value)}; }
  static AccountResult failure(AccountError error, std::string message) { return {error, std::move(message), T{}}; }
};

struct Done {};  // the value of calls that only succeed or fail

}  // namespace ludo::server
