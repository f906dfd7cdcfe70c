// The REST component of the real-money login scene: phone sign-up, one-time
// password, profile fetch into GameManager_RMG and the betting tables. Unlike
// APIManager it has no retry panel, no loading screen and no countdown; a
// failure leaves the screen as it was. Depends on the engine, core/GameManager_RMG
// and rest/RestClient.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Betting.h"
#include "engine/Component.h"

namespace ludo {

namespace engine {
class Object;
class Text;
class InputField;
}  // namespace engine

class APIManager_RMG : public engine::Component {
 public:
  // The first instance of the current device (null until one is created).
  static APIManager_RMG*& instance();

  void LoginMenu();                // "Auth" stored: profile fetch; else LoginPanel
  void OnLoginBtnClick();          // phone entry (10 characters at least)
  void OnRegisterPanelBtnClick();  // profile submission
  void OtpVerify();
  void ResendOtp();
  void OnPlayerProfileData();  // profile fetch, then "MenuScene_RMG"
  void Betting();              // betting tables into GameManager_RMG and the lists below

  // Screen parts, set by the real-money login scene (any may stay null).
  engine::Object* LoginPanel = nullptr;
  engine::InputField* _loginMobileNumber = nullptr;
  engine::Text* errorMsg_Login = nullptr;
  engine::Object* SignupPanel = nullptr;
  engine::InputField* _signupMobileNumber = nullptr;
  engine::InputField* _profileName = nullptr;
  engine::InputField* _refferalCode = nullptr;
  engine::Text* errorMsg_Signup = nullptr;
  engine::Object* otpPanel = nullptr;
  engine::InputField* Otp = nullptr;
  engine::Text* numberText = nullptr;
  engine::Text* errorMsg_Otp = nullptr;

  std::string sMobilenumber;
  std::string type = "4";
  std::string typeId = "4";
  std::string languageNum = "1";

  // The betting tables of the last answer, for the real-money menu's lists.
  std::vector<ludo::Betting> twoPlayerBetting;
  std::vector<ludo::Betting> fourPlayerBetting;

  void awake() override;
  void start() override;
  void onDestroy() override;

 private:
  void restartErrorClose();
};

}  // namespace ludo
