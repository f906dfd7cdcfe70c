// The values the REST layer keeps on the device. The credentials ("UK",
// "Token", "RToken", "TokenType", "Auth") live in the protected credential
// store and never reach the log or the preference file; everything else is a
// preference. Used by RestClient and APIManager. Depends on engine Prefs and
// CredentialStore.
#pragma once

#include <string>

#include "rest/AnswerModels.h"

namespace ludo::engine {
class Prefs;
class CredentialStore;
}  // namespace ludo::engine

namespace ludo {

class RestStore {
 public:
  // Credential keys (protected storage).
  static inline const std::string kUserKey = "UK";
  static inline const std::string kToken = "Token";
  static inline const std::string kRefreshToken = "RToken";
  static inline const std::string kTokenType = "TokenType";
  static inline const std::string kAuth = "Auth";
  // Preference keys.
  static inline const std::string kMob = "Mob";
  static inline const std::string kHasLoggedIn = ":HasLoggedInPrecious:";
  static inline const std::string kLoginToken = "Logintoken";
  static inline const std::string kReferralCode = "RefferalCode";
  static inline const std::string kCoinUpdate = "CoinUpdate";
  static inline const std::string kMaxVersion = "MaxVersion";
  static inline const std::string kOpponentName[3] = {"OpponentName0", "OpponentName1", "OpponentName2"};

  RestStore(engine::Prefs& prefs, engine::CredentialStore& credentials);
  // The stores of the current engine::Device.
  static RestStore current();

  // The "Authorization" value: the stored "Auth" as it is, or "" when none.
  [[nodiscard]] std::string authorization() const;
  // "Auth" is stored and holds a token (a blank one is no sign-in).
  [[nodiscard]] bool signedIn() const;
  [[nodiscard]] static bool hasToken(const std::string& auth);
  [[nodiscard]] std::string userKey() const;
  void setUserKey(const std::string& uk);
  // Keeps the tokens of a one-time-password answer, whatever its code:
  // "Token", "RToken", "TokenType", and "Auth" = type, one space, token.
  // An answer without a token stores nothing.
  void storeTokens(const AuthSave& tokens);
  // Forgets the sign-in: every credential, and the signed-in flag.
  void signOut();

  engine::Prefs& prefs() { return prefs_; }

 private:
  engine::Prefs& prefs_;
  engine::CredentialStore& credentials_;
};

}  // namespace ludo
