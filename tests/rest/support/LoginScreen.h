// A bare login screen for APIManager tests: every panel, text, input and the
// retry button the component reaches, as objects under one persistent root,
// wired into a freshly added APIManager. Nothing is drawn.
#pragma once

#include "engine/Button.h"
#include "engine/InputField.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "rest/APIManager.h"

namespace ludo::testing {

struct LoginScreen {
  engine::Object* root = nullptr;
  APIManager* api = nullptr;

  static engine::Object* panel(engine::Object* parent, const char* name, bool shown) {
    engine::Object* object = engine::Object::create(name, parent);
    object->setActive(shown);
    return object;
  }
  static engine::Text* text(engine::Object* parent, const char* name) {
    return engine::Object::create(name, parent)->addComponent<engine::Text>();
  }
  static engine::InputField* input(engine::Object* parent, const char* name) {
    return engine::Object::create(name, parent)->addComponent<engine::InputField>();
  }

  // `appVersion` is set before the component wakes (the version check may start then).
  explicit LoginScreen(const char* appVersion = "1") {
    root = engine::Object::create("Login");
    root->dontDestroyOnLoad();
    engine::Object* holder = panel(root, "APIManager", false);
    api = holder->addComponent<APIManager>();
    api->appVersion = appVersion;
    api->SignupPanel = panel(root, "SignupPanel", false);
    api->_mobileNumber = input(api->SignupPanel, "Mobile");
    api->errorMsg = text(api->SignupPanel, "Error");
    api->ResetPanel = panel(root, "ResetPanel", false);
    api->_profileMobileNumber = input(api->ResetPanel, "Mobile");
    api->_profileName = input(api->ResetPanel, "Name");
    api->_refferalCode = input(api->ResetPanel, "Referral");
    api->errorMsg3 = text(api->ResetPanel, "Error");
    api->otpPanel = panel(root, "OtpPanel", false);
    api->Otp = input(api->otpPanel, "Otp");
    api->numberText = text(api->otpPanel, "Number");
    api->errorMsg2 = text(api->otpPanel, "Error");
    api->timerText = panel(api->otpPanel, "Timer", true);
    api->timerText->addComponent<engine::Text>();
    api->disText = panel(api->otpPanel, "Caption", true);
    api->resendOtp = panel(api->otpPanel, "Resend", false);
    api->updatePanel = panel(root, "UpdatePanel", false);
    api->Retry = panel(root, "Retry", false);
    api->RetryButton = engine::Object::create("RetryButton", api->Retry)->addComponent<engine::Button>();
    api->playerStatsPanel = panel(root, "Stats", false);
    api->playerNameTxt = text(api->playerStatsPanel, "Name");
    api->twoWonTxt = text(api->playerStatsPanel, "TwoWon");
    api->fourWonTxt = text(api->playerStatsPanel, "FourWon");
    api->totalEarn = text(api->playerStatsPanel, "Total");
    api->gamesWonTxt = text(api->playerStatsPanel, "Games");
    api->splashCanvas = panel(root, "Splash", false);
    holder->setActive(true);  // wakes the component with its parts in place
  }
  // Marks the screen for destruction; the component goes at the end of the next frame.
  ~LoginScreen() { engine::Object::destroy(root); }
};

}  // namespace ludo::testing
