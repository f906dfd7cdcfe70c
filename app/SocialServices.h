// SocialServices: puts the social SDK over ludo-server's provider into a
// device's services, speaking through the device's HTTP client to `origin`
// ("https://127.0.0.1:PORT"). The social login page is the game's own
// window, and the social access token is kept in the device's credential
// store so a restart stays logged in. Used by the start flow and the tests of
// the account screens; depends on platform/social and scenes/SocialLoginPage.
#pragma once

#include <string>

namespace ludo::engine {
class Device;
}  // namespace ludo::engine
namespace ludo::platform {
class HttpClient;
}  // namespace ludo::platform

namespace ludo {

void installSocialSdk(engine::Device& device, platform::HttpClient& http, const std::string& origin);

}  // namespace ludo
