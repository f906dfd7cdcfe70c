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
bool RestStore::signedIn() const { return credentials_.has(kAuth); }
std::string RestStore::userKey() const { return credentials_.getOr(kUserKey, ""); }

// A failed write is logged by the credential store (without the value); the
// flow goes on with what it has, as it would after a lost answer.
void RestStore::setUserKey(const std::string& uk) { (void)credentials_.set(kUserKey, uk); }

void RestStore::storeTokens(const AuthSave& tokens) {
  (void)credentials_.setAll({{kToken, tokens.tkn},
                             {kRefreshToken, tokens.refresh_token},
                             {kTokenType, tokens.token_type},
                             {kAuth, tokens.token_type + " " + tokens.tkn}});
}

}  // namespace ludo
