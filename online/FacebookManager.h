// The account sign-in screens and the social side: the account window
// (`loginCanvas` with its social, e-mail and guest buttons), the e-mail login,
// registration and password-reset dialogs (the recovery mail, then its code
// and a new password) and their navigation, the loading screen of an account
// sign-in, and the social login with its name and picture reads. At start it
// signs in again the way the player last did ("LoggedType"). The backend calls
// themselves are PlayFabManager's. One per device: it registers itself in
// GameManager.facebookManager and survives scene loads; a later duplicate
// destroys its object. Screen parts are set by the scene that shows them and
// cleared when it goes. Depends on the engine, the session state, the device's
// social SDK and PlayFabManager.
#pragma once

#include <string>

#include "engine/Component.h"

namespace ludo {

namespace engine {
class Object;
class Text;
class Button;
class InputField;
}  // namespace engine

class PlayFabManager;

class FacebookManager : public engine::Component {
 public:
  // Texts the dialogs show.
  static inline const std::string kInvalidInput = "Invalid input specified";
  static inline const std::string kResetSent = "Email sent to your address. Check your inbox";
  static inline const std::string kResetUnknown = "Account with specified email doesn't exist";
  static inline const std::string kPasswordChanged = "Password changed. Log in with the new one";
  static inline const std::string kCodeRefused = "The recovery code is wrong or expired";
  static inline const std::string kTooManyTries = "Too many tries. Wait a few minutes and try again";
  static inline const std::string kNoConnection = "The game server did not answer. Check your connection";

  // The current device's instance, made on a persistent object when missing.
  static FacebookManager& current();
  // The online manager that carries out the backend calls, made when no
  // scene has made it yet.
  static PlayFabManager& onlineManager();

  bool LoggedIn = false;  // the social session is active in this run

  // [SECTION] Screen parts (any may stay null: its effect is skipped)
  engine::Object* loginCanvas = nullptr;
  engine::Button* facebookLoginButton = nullptr;
  engine::Button* guestLoginButton = nullptr;
  engine::Text* accountStatus = nullptr;  // who is signed in, on the account window
  engine::Object* splashCanvas = nullptr;
  engine::Object* idLoginDialog = nullptr;
  engine::InputField* loginEmail = nullptr;
  engine::InputField* loginPassword = nullptr;
  engine::Object* loginInvalidEmailorPassword = nullptr;
  engine::Text* loginMessage = nullptr;  // the text on that notice: its fixed text, or why nothing was sent
  engine::Object* idRegisterDialog = nullptr;
  engine::Object* registerCanvas = nullptr;
  engine::InputField* regiterEmail = nullptr;
  engine::InputField* registerPassword = nullptr;
  engine::InputField* registerNickname = nullptr;
  engine::Text* registerInvalidInput = nullptr;
  engine::Object* forgetPasswordDialog = nullptr;
  engine::InputField* resetPasswordEmail = nullptr;
  engine::Text* resetPasswordInformationText = nullptr;
  // The second step of the reset, shown once the mail went out: the mail's
  // code and the new password.
  engine::Object* resetCodeStep = nullptr;
  engine::InputField* resetPasswordCode = nullptr;
  engine::InputField* resetNewPassword = nullptr;
  engine::Object* menuLinkButton = nullptr;  // the menu's link control
  // The fixed text of `loginInvalidEmailorPassword`.
  static inline const std::string kWrongEmailOrPassword = "Wrong e-mail or password";

  // [SECTION] Social login
  void FBLogin();             // logs in through the social SDK (or plays at once when already in)
  void IDLogin();             // the same, but nothing when already logged in
  void FBLinkAccount();       // links the social account to the signed-in one
  void FBLoginWithoutLink();  // a plain social login
  void GuestLogin() {}        // the guest signs in at the first online game
  void initSession();         // signs in again the way "LoggedType" says
  // Online matchmaking for the chosen table; Matchmaking carries it out.
  void startRandomGame();

  // [SECTION] Dialog navigation
  void IDLoginButtonPressed();
  void showRegisterDialog();
  void showForgetPasswordDialog();
  void CloseLoginDialog();
  void CloseRegisterDialog();
  void CloseForgetPasswordDialog();
  void showLoadingCanvas();  // hides loginCanvas, shows splashCanvas
  void hideLoadingCanvas();
  // Writes who is signed in into `accountStatus`; the link control shows only
  // to a signed-in player who is not yet a social one.
  void showAccountState();
  // Forgets the screen parts of a scene that is going away.
  void unhook();

  // [SECTION] Profile picture
  // Downloads the own picture into GameManager.avatarMy and facebookAvatar;
  // a failed download leaves both as they were.
  void loadImageMy(const std::string& url);

  void awake() override;
  void start() override;
  void onDestroy() override;

 private:
  void onLoggedIn(const std::string& token);
  void onLoginFailed(const std::string& error);
  void readProfile();
};

}  // namespace ludo
