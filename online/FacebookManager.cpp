// The account screens' component.
//
// Index: [SECTION] Life, [SECTION] Social login, [SECTION] Dialog navigation,
// [SECTION] Account state, [SECTION] Profile picture.
#include "online/FacebookManager.h"

#include "core/GameManager.h"
#include "engine/Button.h"
#include "engine/Device.h"
#include "engine/InputField.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Prefs.h"
#include "engine/Text.h"
#include "online/DownloadPicture.h"
#include "online/Matchmaking.h"
#include "online/PlayFabManager.h"
#include "platform/services/Services.h"
#include "platform/social/SocialAnswers.h"

namespace ludo {

namespace {

// These helpers skip null parts, so an SDK answer that arrives after unhook, or with no account
// screen in the scene, still completes its session work.
void setShown(engine::Object* o, bool shown) {
  if (o) o->setActive(shown);
}

void empty(engine::InputField* field) {
  if (field) field->setText("");
}

void hideLine(engine::Text* line) {
  if (line) line->gameObject().setActive(false);
}

void usable(engine::Button* button, bool on) {
  if (button) button->setInteractable(on);
}

}  // namespace

// [SECTION] Life

PlayFabManager& FacebookManager::onlineManager() {
  // Creates the manager on demand, so callers here can use the result without a null check.
  if (PlayFabManager* existing = GameManager::Instance().playfabManager) return *existing;
  return *engine::Object::create("PlayFabManager")->addComponent<PlayFabManager>();
}

// A new instance is not registered here: its awake does that and makes the holder survive scene
// loads.
FacebookManager& FacebookManager::current() {
  if (FacebookManager* existing = GameManager::Instance().facebookManager) return *existing;
  engine::Object* holder = engine::Object::create("FacebookManager");
  return *holder->addComponent<FacebookManager>();
}

void FacebookManager::awake() {
  auto& session = GameManager::Instance();
  // The first instance wins. A duplicate takes its whole object with it, so nothing else that must
  // live on should share that object.
  if (session.facebookManager != nullptr && session.facebookManager != this) {
    engine::Object::destroy(&gameObject());
    return;
  }
  session.facebookManager = this;
  gameObject().dontDestroyOnLoad();
}

void FacebookManager::start() {
  auto& session = GameManager::Instance();
  // A duplicate may still get its start call, hence the check against the registered instance.
  // `logged` belongs to the session and is set before the SDK answers, so the automatic sign-in is
  // attempted once per session.
  if (session.facebookManager != this || session.logged) return;
  session.logged = true;
  platform::SocialSdk& social = *device().services().social;
  if (social.isInitialized()) {
    initSession();
    return;
  }
  social.init(guarded([this] { initSession(); }));
}

void FacebookManager::onDestroy() {
  auto& session = GameManager::Instance();
  // A duplicate destroyed by awake comes through here as well; without the comparison it would
  // unregister the surviving instance.
  if (session.facebookManager == this) session.facebookManager = nullptr;
}

void FacebookManager::initSession() {
  const std::string type = device().prefs().getString("LoggedType", "");
  if (type == "Facebook") {
    // Without a token there is nothing to resume: the method leaves before LoggedIn is set or the
    // loading screen covers the login window.
    if (device().services().social->accessToken().empty()) return;  // the social SDK forgot the login
    LoggedIn = true;
    showLoadingCanvas();
    readProfile();
  } else if (type == "EmailAccount") {
    // LoggedIn stays false on this path, since it stands for the social session only.
    showLoadingCanvas();
    onlineManager().LoginWithEmailAccount();
  }
  // "Guest" or nothing: the device signs in at its first online game.
}

void FacebookManager::startRandomGame() { Matchmaking::current().startRandomGame(); }

// [SECTION] Social login

void FacebookManager::FBLogin() {
  // Already in: the setup screen starts the matching from here.
  if (LoggedIn && !GameManager::Instance().LinkFbAccount) return;
  // Both buttons stay off while the SDK's answer is pending, so neither can start a second login.
  // onLoggedIn and onLoginFailed each turn them on again.
  usable(facebookLoginButton, false);
  usable(guestLoginButton, false);
  device().services().social->logInWithReadPermissions(
      {"public_profile", "email", "user_friends"}, guarded([this](const std::string& token) { onLoggedIn(token); }),
      guarded([this](const std::string& error) { onLoginFailed(error); }));
}

// Stricter than FBLogin: with LoggedIn and LinkFbAccount both true, FBLogin goes on to the SDK
// while this returns.
void FacebookManager::IDLogin() {
  if (LoggedIn) return;
  FBLogin();
}

// The flag must be set before FBLogin, which reads it to let a logged-in player through. It is
// read again when the login and picture answers arrive, and within this class only
// FBLoginWithoutLink clears it.
void FacebookManager::FBLinkAccount() {
  GameManager::Instance().LinkFbAccount = true;
  FBLogin();
}

void FacebookManager::FBLoginWithoutLink() {
  GameManager::Instance().LinkFbAccount = false;
  FBLogin();
}

void FacebookManager::onLoggedIn(const std::string& token) {
  (void)token;  // the SDK keeps it; the backend calls read it from there
  usable(facebookLoginButton, true);
  usable(guestLoginButton, true);
  // Remembered so that initSession takes the social path on the next run. A failed save is only
  // logged, and the login goes on for this run.
  device().prefs().setString("LoggedType", "Facebook");
  if (device().prefs().save() == engine::SaveResult::Failed)
    engine::debugLogError("The preferences could not be saved");
  LoggedIn = true;
  // Linking adds to an account already in use, so the current screen stays instead of giving way
  // to the loading screen.
  if (!GameManager::Instance().LinkFbAccount) showLoadingCanvas();
  readProfile();
}

// LoggedIn and the stored "LoggedType" are left alone, so a failed attempt does not change how the
// player signs in next time.
void FacebookManager::onLoginFailed(const std::string& error) {
  engine::debugLog("Social login failed: " + error);
  usable(facebookLoginButton, true);
  usable(guestLoginButton, true);
  if (accountStatus) {
    accountStatus->text = "Social login did not work: " + error;
    accountStatus->gameObject().setActive(true);
  }
}

// The name, then the picture; the backend sign-in (or the link) follows the
// picture answer, so the record gets the picture's address.
void FacebookManager::readProfile() {
  platform::SocialSdk& social = *device().services().social;
  // A failed name read is only logged and stops nothing, because the sign-in hangs on the picture
  // request below. Fields absent from an answer keep their session values.
  social.graphGet("me?fields=name", guarded([](const std::string& text) {
                    const platform::SocialProfile me = platform::readSocialProfile(text);
                    auto& session = GameManager::Instance();
                    if (me.name) session.nameMy = *me.name;
                    if (me.id) session.facebookIDMy = *me.id;
                  }),
                  [](const std::string& error) { engine::debugLog("Social name read failed: " + error); });
  social.graphGet("/me?fields=picture.width(200).height(200)", guarded([this](const std::string& text) {
                    const platform::SocialProfile me = platform::readSocialProfile(text);
                    auto& session = GameManager::Instance();
                    if (me.id) session.facebookIDMy = *me.id;
                    // The address is stored before the backend call so that call can find it. The
                    // download itself is only started here, and the sign-in does not wait for it.
                    if (me.pictureUrl) session.avatarMyUrl = *me.pictureUrl;
                    if (me.pictureUrl) loadImageMy(*me.pictureUrl);
                    if (session.LinkFbAccount)
                      onlineManager().LinkFacebookAccount();
                    else
                      onlineManager().LoginWithFacebook();
                  }),
                  guarded([this](const std::string& error) {
                    // No backend call follows a failed picture request, so the loading screen has
                    // to be taken down here.
                    engine::debugLog("Social picture read failed: " + error);
                    hideLoadingCanvas();
                  }));
}

// [SECTION] Dialog navigation

void FacebookManager::IDLoginButtonPressed() {
  setShown(loginCanvas, false);
  setShown(idLoginDialog, true);
}

// The registration and reset dialogs replace the e-mail login dialog, but closing either one leads
// back to loginCanvas, not to that dialog.
void FacebookManager::showRegisterDialog() {
  setShown(idLoginDialog, false);
  setShown(idRegisterDialog, true);
}

void FacebookManager::showForgetPasswordDialog() {
  setShown(idLoginDialog, false);
  setShown(forgetPasswordDialog, true);
}

// The notice and the typed e-mail and password are cleared, so the dialog opens blank next time.
void FacebookManager::CloseLoginDialog() {
  setShown(loginInvalidEmailorPassword, false);
  setShown(idLoginDialog, false);
  setShown(loginCanvas, true);
  empty(loginEmail);
  empty(loginPassword);
}

void FacebookManager::CloseRegisterDialog() {
  hideLine(registerInvalidInput);
  setShown(idRegisterDialog, false);
  setShown(loginCanvas, true);
  empty(regiterEmail);
  empty(registerPassword);
  empty(registerNickname);
}

// The code step is hidden again as well, so the next reset begins with asking for the mail.
void FacebookManager::CloseForgetPasswordDialog() {
  hideLine(resetPasswordInformationText);
  setShown(forgetPasswordDialog, false);
  setShown(loginCanvas, true);
  empty(resetPasswordEmail);
  setShown(resetCodeStep, false);
  empty(resetPasswordCode);
  empty(resetNewPassword);
}

void FacebookManager::showLoadingCanvas() {
  setShown(loginCanvas, false);
  setShown(splashCanvas, true);
}

void FacebookManager::hideLoadingCanvas() { setShown(splashCanvas, false); }

// [SECTION] Account state

void FacebookManager::showAccountState() {
  // The stored type outlives a run, so it does not prove a sign-in; the accounts service decides
  // that. A stored "Facebook" without a signed-in client therefore still reads as a guest.
  const std::string type = device().prefs().getString("LoggedType", "");
  auto* accounts = device().services().accounts.get();
  const bool signedIn = accounts != nullptr && accounts->isClientLoggedIn();
  if (accountStatus) {
    auto& session = GameManager::Instance();
    if (!signedIn)
      accountStatus->text = "Playing as a guest";
    else if (type == "Facebook")
      accountStatus->text = "Signed in with social login as " + session.nameMy;
    else if (type == "EmailAccount")
      accountStatus->text = "Signed in by e-mail as " + session.nameMy;
    else
      accountStatus->text = "Signed in on this device";
    accountStatus->gameObject().setActive(true);
  }
  // A player signed in by e-mail gets the link control; a guest, or one whose stored type is
  // "Facebook", does not.
  setShown(menuLinkButton, signedIn && type != "Facebook");
}

// This object outlives the scene, so each screen pointer must be dropped here; a part added to the
// class but not to this list would dangle once its scene is gone. The chains are grouped by
// pointer type.
void FacebookManager::unhook() {
  loginCanvas = splashCanvas = idLoginDialog = idRegisterDialog = registerCanvas = forgetPasswordDialog = nullptr;
  loginInvalidEmailorPassword = menuLinkButton = nullptr;
  facebookLoginButton = guestLoginButton = nullptr;
  accountStatus = loginMessage = registerInvalidInput = resetPasswordInformationText = nullptr;
  loginEmail = loginPassword = regiterEmail = registerPassword = registerNickname = resetPasswordEmail = nullptr;
  resetCodeStep = nullptr;
  resetPasswordCode = resetNewPassword = nullptr;
}

// [SECTION] Profile picture

void FacebookManager::loadImageMy(const std::string& url) {
  // Both session fields share the one sprite. The answer may come after the backend sign-in has
  // finished, so readers must cope with the earlier picture until then.
  downloadPicture(url, guarded([](const SpriteRef& picture) {
                    if (!picture) return;
                    auto& session = GameManager::Instance();
                    session.avatarMy = picture;
                    session.facebookAvatar = picture;
                  }));
}

}  // namespace ludo
