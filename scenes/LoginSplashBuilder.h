// LoginSplashBuilder: registers the login scene "LoginSplash" — the phone
// entry, profile, one-time-password (with its countdown and resend) panels,
// the update prompt, the retry panel, the loading screen and the on-screen
// notification for codes delivered on this machine, and the run's
// connection-loss dialog the first time — and wires them to the
// REST component, which it creates on a persistent object the first time
// (the match reports through it later). Used by app/ and tests; depends on
// scenes/UiKit and rest/APIManager.
#pragma once

#include <string>

namespace ludo {

namespace engine {
class Device;
class Object;
class Text;
}  // namespace engine

namespace scenes {

struct LoginSplashLayout {
  engine::Object* root = nullptr;
  engine::Object* signupPanel = nullptr;
  engine::Object* resetPanel = nullptr;
  engine::Object* otpPanel = nullptr;
  engine::Object* retry = nullptr;
  engine::Object* loading = nullptr;
  engine::Object* updatePanel = nullptr;
  engine::Text* referralHint = nullptr;  // under the referral code input
};

class LoginSplashBuilder {
 public:
  static constexpr const char* kSceneName = "LoginSplash";
  // The name of the persistent object that carries the REST component.
  static constexpr const char* kRestObjectName = "RestManager";

  static void registerOn(engine::Device& device);
  // Builds the scene now under the current device and runs the login decision.
  static LoginSplashLayout build();
};

}  // namespace scenes
}  // namespace ludo
