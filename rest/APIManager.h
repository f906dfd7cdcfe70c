// The REST client component of the standard login scene and the main menu:
// phone sign-up and one-time password, profile fetch, version check, betting
// tables, entry fee, match results and the statistics panel, each with the
// retry panel. The match reaches it through PlayFabManager.apiManager to take
// the entry fee (DeductCoins) and report a result (UpdatePlayerStats).
// Its object must outlive the login scene (the scene builder puts it on a
// persistent object), since the match reports through it.
// Depends on the engine, the session state (core/GameManager) and rest/RestClient.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Betting.h"
#include "engine/Component.h"
#include "engine/Coroutine.h"

namespace ludo {

namespace engine {
class Object;
class Text;
class Button;
class InputField;
}  // namespace engine

class APIManager : public engine::Component {
 public:
  // The registered instance of the current device (null until one is created).
  static APIManager*& instance();

  // [Sign-up and login: phone entry, profile, one-time password, profile fetch]
  void LoginMenu();             // "Auth" stored: profile fetch; else the phone entry panel
  void OpenLogin();             // shows SignupPanel
  void OnRegisterBtnClick();    // phone entry: "auth/GetUser"
  void OnResetPanelBtnClick();  // profile submission: "Auth/VerifyMobileNumber"
  void OtpVerify();             // "Auth/VerifyOtp"
  void ResendOtp();             // "Auth/ResendOtpForLoginSignUp"
  void OnOtpBack();             // empties the Otp input
  void OnPlayerProfileData();   // profile fetch: "Ludo/GetUserData", then "MenuScene"
  void CloseSplash();           // hides SignupPanel, shows the loading screen
  void RegisterDone();          // shows SignupPanel, hides the loading screen

  // [Around a match]
  void Betting();                                    // betting tables into the main menu's lists
  void DeductCoins(int amount, int id);              // entry fee of table `id`; the match never waits
  void UpdatePlayerStats(int mode, int gameStatus);  // result of table `mode`: 1 won, 0 not won
  void PlayerStats();                                // statistics panel
  void CheckUpdate();                                // version check
  void UpdateNow();                                  // opens the store listing
  void OnyesBtn();                                   // quits the app

  void DeactivateRetryPanel();
  static std::string getResponseMessgare(int code);

  // Screen parts, set by the login scene (any may stay null: its effect is skipped).
  engine::Object* SignupPanel = nullptr;
  engine::InputField* _mobileNumber = nullptr;
  engine::Text* errorMsg = nullptr;
  engine::Object* ResetPanel = nullptr;
  engine::InputField* _profileMobileNumber = nullptr;
  engine::InputField* _profileName = nullptr;
  engine::InputField* _refferalCode = nullptr;
  engine::Text* errorMsg3 = nullptr;
  engine::Object* otpPanel = nullptr;
  engine::InputField* Otp = nullptr;
  engine::Text* numberText = nullptr;
  engine::Text* errorMsg2 = nullptr;
  engine::Object* timerText = nullptr;
  engine::Object* disText = nullptr;
  engine::Object* resendOtp = nullptr;
  engine::Object* updatePanel = nullptr;
  engine::Object* Retry = nullptr;
  engine::Button* RetryButton = nullptr;
  engine::Text* twoWonTxt = nullptr;
  engine::Text* fourWonTxt = nullptr;
  engine::Text* totalEarn = nullptr;
  engine::Text* gamesWonTxt = nullptr;
  engine::Object* playerStatsPanel = nullptr;
  engine::Text* playerNameTxt = nullptr;
  // The online manager's loading screen (its splashCanvas), shown while a
  // sign-up step or the profile fetch is in flight.
  engine::Object* splashCanvas = nullptr;

  // The betting tables of the last answer, for the main menu's lists.
  std::vector<ludo::Betting> twoPlayerBetting;
  std::vector<ludo::Betting> fourPlayerBetting;

  // Flow state.
  std::string sMobilenumber;
  float timeLeft = 30.0f;
  bool check = true;
  bool otp = true;
  std::string type = "1";         // client type code sent as RefferScreen.ty and Otp.ty
  std::string typeId = "1";       // client type code sent as Register.ty
  std::string languageNum = "1";  // language code sent as Register.languageTypeId
  std::string getBettingApi;      // betting-table address, prepared when created
  std::string updatestate;        // address of the last result request
  std::string playerstatsUrl;     // address of the statistics request
  std::string appVersion = "1";   // this build's version name, a whole number

  void awake() override;
  void update() override;
  void onDestroy() override;

 private:
  void GetPlayerData();
  void showRetry(std::function<void()> entryPoint);
  void restartErrorClose();
  void showLoading(bool shown);
  engine::Coroutine loginMenuNextFrame();
};

}  // namespace ludo
