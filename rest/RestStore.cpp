#include "rest/RestStore.h"

#include "engine/CredentialStore.h"
#include "engine/Device.h"
#include "engine/Prefs.h"

namespace ludo {

RestStore::RestStore(engine::Prefs& prefs, engine::CredentialStore& credentials)
    : prefs_(prefs), credentials_(credentials) {}

RestStore RestStore::current() {
  engine::Device& device = engine::Device::current();
  return RestStore(device.prefs(), device.credentials());
}

std::string RestStore::authorization() const { return credentials_.getOr(kAuth, ""); }

// A value left blank by an older build (or a damaged store) is no sign-in:
// the profile fetch would only be refused and the player stuck behind it.
bool RestStore::signedIn() const { return hasToken(credentials_.getOr(kAuth, "")); }

bool RestStore::hasToken(const std::string& auth) {
  const size_t space = auth.find(' ');
  const std::string token = space == std::string::npos ? auth : auth.substr(space + 1);
  return token.find_first_not_of(" \t") != std::string::npos;
}

std::string RestStore::userKey() const { return credentials_.getOr(kUserKey, ""); }

// A failed write is logged by the credential store (without the value); the
// flow goes on with what it has, as it would after a lost answer.
void RestStore::setUserKey(const std::string& uk) { (void)credentials_.set(kUserKey, uk); }

void RestStore::storeTokens(const AuthSave& tokens) {
  // An answer without a token (a wrong code, a resend) must not replace a
  // sign-in with a blank one that would later pass for signed in.
  if (tokens.tkn.find_first_not_of(" \t") == std::string::npos) return;
  (void)credentials_.setAll({{kToken, tokens.tkn},
                             {kRefreshToken, tokens.refresh_token},
                             {kTokenType, tokens.token_type},
                             {kAuth, tokens.token_type + " " + tokens.tkn}});
}

void RestStore::signOut() {
  (void)credentials_.clear();
  prefs_.setInt(kHasLoggedIn, 0);
}

}  // namespace ludo
