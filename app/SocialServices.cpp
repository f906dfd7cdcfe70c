/*
 * Builds the social SDK from three parts: the HTTP client with the provider's address under
 * origin, a callback that opens the login page with submit and cancel handlers, and a keeper that
 * reads and writes one credential entry.
 */
#include "app/SocialServices.h"

#include "engine/CredentialStore.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "platform/services/Services.h"
#include "platform/social/ProviderSocialSdk.h"
#include "scenes/SocialLoginPage.h"

namespace ludo {

namespace {
constexpr const char* kSocialTokenKey = "social_token";
}  // namespace

void installSocialSdk(engine::Device& device, platform::HttpClient& http, const std::string& origin) {
  engine::CredentialStore& credentials = device.credentials();
  // Both lambdas hold a reference to the device's credential store, so the store must outlive
  // them.
  platform::ProviderSocialSdk::TokenKeeper keeper{
      [&credentials] { return credentials.getOr(kSocialTokenKey, ""); },
      [&credentials](const std::string& token) {
        // An empty token removes the entry instead of storing a blank one.
        const auto stored =
            token.empty() ? credentials.remove(kSocialTokenKey) : credentials.set(kSocialTokenKey, token);
        if (stored == engine::StoreResult::Failed)
          engine::debugLogError("The social login could not be kept; the next start asks for it again");
      }};
  device.services().social.emplace<platform::ProviderSocialSdk>(
      http, origin + "/social/",
      [](platform::ProviderSocialSdk::Submit submit, std::function<void()> cancel) {
        scenes::openSocialLoginPage(std::move(submit), std::move(cancel));
      },
      std::move(keeper));
}

}  // namespace ludo
