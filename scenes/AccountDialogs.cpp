// The account window and its dialogs on the 720x1280 menu screen. Each
// dialog is a plain window (veil and panel); one shows at a time, and the
// loading screen draws above them all.
#include "scenes/AccountDialogs.h"

#include "core/GameManager.h"
#include "core/TextChecks.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "online/FacebookManager.h"
#include "online/PlayFabManager.h"
#include "scenes/ArtLibrary.h"
#include "scenes/KeyActions.h"
#include "scenes/MenuWidgets.h"
#include "scenes/Spin.h"
#include "scenes/UiKit.h"

namespace ludo::scenes {

namespace {

using engine::Object;

// Starts blank and inactive, so whoever reports an error has to set the text and also activate the
// object.
engine::Text* messageLine(Object* parent, const std::string& name, engine::Vec2 position) {
  engine::Text* line = caption(parent, name, position, {560, 44}, "", 24, ui::kError);
  line->gameObject().setActive(false);
  return line;
}

// Builds the first window of the account flow and stores its parts in `fb`. The click handlers
// keep a reference to `fb`, so the manager has to outlive these buttons. Positions are offsets
// from the panel's centre, with negative y towards the top.
void buildChoice(Object* root, FacebookManager& fb) {
  Object* w = ui::window("loginCanvas", root, {620, 700}, "Play online");
  fb.loginCanvas = w;
  Object* panel = w->findChild("Panel");
  fb.accountStatus = caption(panel, "AccountStatus", {0, -200}, {560, 44}, "", 24, ui::kMuted);
  Object* social =
      ui::button("FacebookLoginButton", panel, {0, -110}, {460, 90}, ArtId::ButtonBlue, "SOCIAL LOGIN", 30);
  // The two login buttons are kept as Button components, while the link button below is kept as a
  // whole object; code that switches them has to respect that difference.
  fb.facebookLoginButton = social->getComponent<engine::Button>();
  onClick(social, [&fb] { fb.FBLoginWithoutLink(); });
  onClick(ui::button("EmailLoginButton", panel, {0, 0}, {460, 90}, ArtId::ButtonGreen, "E-MAIL", 30),
          [&fb] { fb.IDLoginButtonPressed(); });
  Object* guest = ui::button("GuestLoginButton", panel, {0, 110}, {460, 90}, ArtId::ButtonGold, "PLAY AS GUEST", 30);
  fb.guestLoginButton = guest->getComponent<engine::Button>();
  // The window closes right after the call, whatever comes of the login. It is reached through
  // `fb` and tested for null because the manager forgets its screen parts when the menu goes.
  onClick(guest, [&fb] {
    fb.GuestLogin();
    if (fb.loginCanvas) fb.loginCanvas->setActive(false);
  });
  Object* link =
      ui::button("LinkButton", panel, {0, 225}, {460, 70}, ArtId::ButtonRed, "LINK SOCIAL TO THIS ACCOUNT", 22);
  fb.menuLinkButton = link;
  onClick(link, [&fb] { fb.FBLinkAccount(); });
  // The offsets are half of the 620x700 window less an inset of 46, so the button's centre is at
  // (264, -304). A new window size needs new numbers here.
  onClick(ui::iconButton("CloseButton", panel, {310 - 46, -350 + 46}, Icon::Close), [w] { w->setActive(false); });
}

// Moves between dialogs go through `fb`, while the login itself goes to the online manager. The
// fields are stored in `fb`, which is how code outside this builder reaches what was typed.
void buildLogin(Object* root, FacebookManager& fb) {
  Object* w = ui::window("idLoginDialog", root, {620, 720}, "Log in by e-mail");
  fb.idLoginDialog = w;
  Object* panel = w->findChild("Panel");
  fb.loginEmail = ui::input("LoginEmail", panel, {0, -180}, {520, 76}, "E-mail address",
                            engine::ContentType::EmailAddress, static_cast<int>(kMaxEmailBytes));
  fb.loginPassword = ui::input("LoginPassword", panel, {0, -90}, {520, 76}, "Password", engine::ContentType::Password,
                               static_cast<int>(kMaxPasswordBytes));
  // The text is fixed here, unlike the lines made by messageLine, so reporting a failed login
  // takes no more than activating the object. loginMessage and loginInvalidEmailorPassword refer
  // to the same line, one as the Text and one as its object.
  fb.loginMessage = caption(panel, "InvalidEmailOrPassword", {0, -25}, {560, 44},
                            FacebookManager::kWrongEmailOrPassword, 24, ui::kError);
  fb.loginInvalidEmailorPassword = &fb.loginMessage->gameObject();
  fb.loginInvalidEmailorPassword->setActive(false);
  // The handler captures nothing and asks for the online manager at the click, so it does not
  // depend on the manager that was current when the menu was built.
  onClick(ui::button("LoginButton", panel, {0, 65}, {360, 90}, ArtId::ButtonGreen, "LOG IN", 32),
          [] { FacebookManager::onlineManager().LoginWithEmailAccount(); });
  onClick(ui::button("RegisterButton", panel, {-145, 170}, {270, 64}, ArtId::ButtonBlue, "NEW ACCOUNT", 22),
          [&fb] { fb.showRegisterDialog(); });
  onClick(ui::button("ForgotButton", panel, {145, 170}, {270, 64}, ArtId::ButtonGold, "FORGOT PASSWORD", 22),
          [&fb] { fb.showForgetPasswordDialog(); });
  onClick(ui::button("BackButton", panel, {0, 265}, {220, 64}, ArtId::ButtonRed, "BACK", 24),
          [&fb] { fb.CloseLoginDialog(); });
  // Return in this dialog runs the same call as LOG IN. Keep the two in step, and add any new
  // field to the list.
  w->addComponent<ReturnSubmits>([] { FacebookManager::onlineManager().LoginWithEmailAccount(); },
                                 std::vector{fb.loginEmail, fb.loginPassword});
}

void buildRegister(Object* root, FacebookManager& fb) {
  Object* w = ui::window("idRegisterDialog", root, {620, 760}, "Create an account");
  // Two manager fields point to this one window, so hiding it through either hides it for both.
  fb.idRegisterDialog = fb.registerCanvas = w;
  Object* panel = w->findChild("Panel");
  fb.regiterEmail = ui::input("RegisterEmail", panel, {0, -215}, {520, 76}, "E-mail address",
                              engine::ContentType::EmailAddress, static_cast<int>(kMaxEmailBytes));
  fb.registerPassword = ui::input("RegisterPassword", panel, {0, -125}, {520, 76}, "Password (6 or more)",
                                  engine::ContentType::Password, static_cast<int>(kMaxPasswordBytes));
  fb.registerNickname = ui::input("RegisterNickname", panel, {0, -35}, {520, 76}, "Nickname",
                                  engine::ContentType::Standard, static_cast<int>(kMaxNameCharacters));
  fb.registerInvalidInput = messageLine(panel, "Message", {0, 30});
  onClick(ui::button("CreateButton", panel, {0, 125}, {360, 90}, ArtId::ButtonGreen, "CREATE", 32),
          [] { FacebookManager::onlineManager().RegisterNewAccountWithID(); });
  onClick(ui::button("BackButton", panel, {0, 245}, {220, 64}, ArtId::ButtonRed, "BACK", 24),
          [&fb] { fb.CloseRegisterDialog(); });
  // Repeats the action of CREATE for the Return key, with the three fields of this form.
  w->addComponent<ReturnSubmits>([] { FacebookManager::onlineManager().RegisterNewAccountWithID(); },
                                 std::vector{fb.regiterEmail, fb.registerPassword, fb.registerNickname});
}

// Two steps: the recovery mail, then (once it went out) the mail's code and
// the new password. Return submits the step the player is on: the second
// once it shows (another mail is one click on SEND MAIL away).
void buildReset(Object* root, FacebookManager& fb) {
  // The height of 940 holds both steps at once: the mail step lies between y -350 and -100, the
  // code step between 15 and 280, and BACK sits below them at 395. Showing the second step
  // therefore moves nothing.
  Object* w = ui::window("forgetPasswordDialog", root, {620, 940}, "Reset your password");
  fb.forgetPasswordDialog = w;
  Object* panel = w->findChild("Panel");
  caption(panel, "Caption", {0, -350}, {560, 40}, "We mail a recovery code to this address", 24, ui::kMuted);
  fb.resetPasswordEmail = ui::input("ResetEmail", panel, {0, -280}, {520, 76}, "E-mail address",
                                    engine::ContentType::EmailAddress, static_cast<int>(kMaxEmailBytes));
  onClick(ui::button("SendButton", panel, {0, -180}, {360, 90}, ArtId::ButtonGreen, "SEND MAIL", 32),
          [] { FacebookManager::onlineManager().resetPassword(); });
  fb.resetPasswordInformationText = messageLine(panel, "Message", {0, -100});

  // The step has the panel's size and sits at its centre, so its children use the same coordinates
  // as the panel's own. Grouping them under one object lets a single setActive show or hide the
  // caption, both fields and the button together.
  Object* step = ui::make("CodeStep", panel, {0, 0}, {620, 940});
  fb.resetCodeStep = step;
  caption(step, "Caption", {0, 15}, {560, 40}, "The mailed code and a new password", 24, ui::kMuted);
  fb.resetPasswordCode = ui::input("RecoveryCode", step, {0, 85}, {520, 76}, "Recovery code",
                                   engine::ContentType::Alphanumeric, static_cast<int>(kMaxRecoveryCodeBytes));
  fb.resetNewPassword = ui::input("NewPassword", step, {0, 175}, {520, 76}, "New password (6 or more)",
                                  engine::ContentType::Password, static_cast<int>(kMaxPasswordBytes));
  onClick(ui::button("SetPasswordButton", step, {0, 280}, {360, 90}, ArtId::ButtonGreen, "SET PASSWORD", 32),
          [] { FacebookManager::onlineManager().setNewPassword(); });
  // Besides hiding the second step, this flag decides what Return does below, so the step must
  // start inactive for Return to send the mail first.
  step->setActive(false);

  onClick(ui::button("BackButton", panel, {0, 395}, {220, 64}, ArtId::ButtonRed, "BACK", 24),
          [&fb] { fb.CloseForgetPasswordDialog(); });
  w->addComponent<ReturnSubmits>(
      [&fb] {
        // activeSelf reads the step's own flag, not that of the window around it. If the manager
        // has already forgotten the step, the null test leads to the mail request instead.
        if (fb.resetCodeStep != nullptr && fb.resetCodeStep->activeSelf())
          FacebookManager::onlineManager().setNewPassword();
        else
          FacebookManager::onlineManager().resetPassword();
      },
      std::vector{fb.resetPasswordEmail, fb.resetPasswordCode, fb.resetNewPassword});
}

// Placed in the root's coordinates, which start at a corner: the centre (360, 640) with a size of
// 720x1280 covers the whole menu screen. It starts hidden, and the manager gets it as splashCanvas
// to show and hide.
void buildLoading(Object* root, FacebookManager& fb) {
  Object* loading = ui::make("accountSplash", root, {360, 640}, {720, 1280});
  loading->addComponent<engine::Image>(ArtLibrary::sprite(ArtId::Veil));
  Object* spinner = ui::decoration("Spinner", loading, {0, -40}, {120, 120}, ArtLibrary::sprite(ArtId::Spinner));
  spinner->addComponent<Spin>();
  ui::textObject("Text", loading, {0, 70}, {600, 50}, "Signing in...", 32);
  loading->setActive(false);
  fb.splashCanvas = loading;
}

}  // namespace

// Takes the current device's manager once, and the builders fill its pointers one dialog after
// another. The handlers made here share that one object, so this must run while the intended
// device is current.
void buildAccountDialogs(Object* root) {
  FacebookManager& fb = FacebookManager::current();
  // The account state is refreshed on each opening, before the window shows, because the player
  // may have signed in or out since the menu was built.
  onClick(ui::button("AccountButton", root, {615, 165}, {180, 56}, ArtId::ButtonBlue, "ACCOUNT", 24), [&fb] {
    fb.showAccountState();
    if (fb.loginCanvas) fb.loginCanvas->setActive(true);
  });
  buildChoice(root, fb);
  buildLogin(root, fb);
  buildRegister(root, fb);
  buildReset(root, fb);
  // Built last because the loading screen has to lie above the dialogs made before it.
  buildLoading(root, fb);
  // Comes after the builders, so the status line and buttons it may touch are already set in `fb`.
  fb.showAccountState();
  // The manager is looked up again when the menu is destroyed, not captured, because it may be
  // gone by then. Unhooking a live one keeps it from holding pointers to destroyed screen parts.
  root->addComponent<DestroyHook>([] {
    if (FacebookManager* live = GameManager::Instance().facebookManager) live->unhook();
  });
}

}  // namespace ludo::scenes
