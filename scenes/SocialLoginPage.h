// SocialLoginPage: the social provider's login page on this screen — a
// window over whatever scene is shown, with the provider user id and password
// and LOG IN / CANCEL — for the social SDK over ludo-server's provider. It
// answers exactly once and then goes; a scene change cancels it. Used by the
// app and tests when they install that SDK; depends on scenes/UiKit.
#pragma once

#include <functional>
#include <string>

namespace ludo::scenes {

using SocialSubmit = std::function<void(const std::string& userId, const std::string& password)>;

// Shows the page on the current device's active scene.
void openSocialLoginPage(SocialSubmit submit, std::function<void()> cancel);

}  // namespace ludo::scenes
