// The login screen on the 720x1280 portrait screen: the game's title at the
// top and one panel at a time in the middle; the retry panel, the loading
// screen and the notification banner draw above every panel.
#include "scenes/LoginSplashBuilder.h"

#include "engine/Button.h"
#include "engine/Device.h"
#include "engine/Image.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "rest/APIManager.h"
#include "rest/RestStore.h"
#include "scenes/ArtLibrary.h"
#include "scenes/ConnectionLostDialog.h"
#include "scenes/KeyActions.h"
#include "scenes/MenuWidgets.h"
#include "scenes/SharedImages.h"
#include "scenes/Spin.h"
#include "scenes/UiKit.h"
#include "social/FriendsChat.h"

namespace ludo::scenes {

namespace {

using engine::Color;
using engine::Object;
using engine::Vec2;

// Makes an empty line in the error colour and returns its Text component rather than the object,
// because the REST component's error fields hold text to fill in later. With an empty string the
// line takes its place in the panel but shows nothing.
engine::Text* messageLine(Object* parent, Vec2 position) {
  Object* o = ui::textObject("Message", parent, position, {560, 44}, "", 24, ui::kError);
  return o->getComponent<engine::Text>();
}

// A panel in the middle of the screen, under the title; not a window (no veil).
Object* panel(const std::string& name, Object* root, float height, const std::string& title) {
  // Children are placed relative to the panel's centre with y growing downwards, so the title's
  // offset follows the height: for 460 it is -230 + 54 = -176, always 54 pixels below the top
  // edge. A panel that gets taller keeps its title in place, but its other children have fixed
  // offsets and must be moved by hand.
  Object* o = ui::make(name, root, {360, 760}, {640, height});
  o->addComponent<engine::Image>(ArtLibrary::sprite(ArtId::Panel));
  ui::textObject("Title", o, {0, -height / 2 + 54}, {600, 60}, title, 36, ui::kInk);
  // Every panel starts hidden, so building several at the same spot shows none of them; the choice
  // at the end of build() starts what the player sees first.
  o->setActive(false);
  return o;
}

// Reuses the live component when there is one, so coming back to this scene binds the new widgets
// to the same instance. Otherwise it makes a holder that survives scene loads, which is also why
// the button handlers below may keep a reference to it.
APIManager& restComponent() {
  if (APIManager* existing = APIManager::instance()) return *existing;
  Object* holder = Object::create(LoginSplashBuilder::kRestObjectName);
  holder->dontDestroyOnLoad();
  return *holder->addComponent<APIManager>();
}

// The REST component outlives this scene; its screen parts do not.
void unhook(APIManager& rest) {
  // Every widget pointer that build() stores in the component must be cleared here too, or it
  // would dangle once the scene's objects are destroyed. The list also covers fields that build()
  // does not set, such as the stats texts.
  rest.SignupPanel = nullptr;
  rest._mobileNumber = nullptr;
  rest.errorMsg = nullptr;
  rest.ResetPanel = nullptr;
  rest._profileMobileNumber = rest._profileName = rest._refferalCode = nullptr;
  rest.errorMsg3 = nullptr;
  rest.otpPanel = nullptr;
  rest.Otp = nullptr;
  rest.numberText = rest.errorMsg2 = nullptr;
  rest.timerText = rest.disText = rest.resendOtp = nullptr;
  rest.updatePanel = rest.Retry = nullptr;
  rest.RetryButton = nullptr;
  rest.twoWonTxt = rest.fourWonTxt = rest.totalEarn = rest.gamesWonTxt = nullptr;
  rest.playerStatsPanel = nullptr;
  rest.playerNameTxt = nullptr;
  rest.splashCanvas = nullptr;
}

}  // namespace

void LoginSplashBuilder::registerOn(engine::Device& device) {
  // Nothing is built at registration: the tree is made when the scene's callback runs, and the
  // returned layout is dropped there. In that path the widgets are reached through the pointers
  // stored in the REST component.
  device.scenes().registerScene(kSceneName, [] { build(); });
  // The online managers made from these screens get their friends side.
  engine::Device::Scope scope(device);
  FriendsChat::installOnOnlineManagers();
}

LoginSplashLayout LoginSplashBuilder::build() {
  ensureSharedImages();
  LoginSplashLayout layout;
  Object* root = ui::make("Canvas", nullptr, {0, 0}, {720, 1280});
  layout.root = root;
  ui::decoration("Background", root, {360, 640}, {720, 1280}, ArtLibrary::sprite(ArtId::Background));
  ui::textObject("Logo", root, {360, 250}, {640, 140}, "LUDO", 120, Color::hex(0xffd23f));
  ui::textObject("Tagline", root, {360, 350}, {640, 50}, "Roll, race and bring your pawns home", 28);

  // A REST component made now checks the version itself when it starts.
  const bool madeNow = APIManager::instance() == nullptr;
  // The test for an existing instance has to come before this call, since the call creates one
  // when none is there and the two cases could no longer be told apart.
  APIManager& rest = restComponent();
  rest.appVersion = "1";

  // Phone entry.
  Object* signup = panel("SignupPanel", root, 460, "Sign in with your phone");
  // The same object goes to two holders: the layout for whoever called build(), and the REST
  // component, which outlives the scene and so needs the matching line in unhook().
  layout.signupPanel = signup;
  rest.SignupPanel = signup;
  ui::textObject("Caption", signup, {0, -90}, {560, 40}, "We send you a one-time code", 26, ui::kMuted);
  rest._mobileNumber =
      ui::input("MobileNumber", signup, {0, -20}, {520, 76}, "Mobile number", engine::ContentType::Standard, 16);
  rest.errorMsg = messageLine(signup, {0, 44});
  Object* send = ui::button("SendButton", signup, {0, 140}, {360, 90}, ArtId::ButtonGreen, "SEND CODE", 32);
  onClick(send, [&rest] { rest.OnRegisterBtnClick(); });
  // Return runs the same handler as the button, so both ways of submitting stay alike. With a
  // single field, Tab wraps round to that field.
  signup->addComponent<ReturnSubmits>([&rest] { rest.OnRegisterBtnClick(); }, std::vector{rest._mobileNumber});

  // Profile for a new number.
  Object* profile = panel("ResetPanel", root, 640, "Create your profile");
  layout.resetPanel = profile;
  rest.ResetPanel = profile;
  rest._profileMobileNumber = ui::input("ProfileMobileNumber", profile, {0, -150}, {520, 72}, "Mobile number",
                                        engine::ContentType::Standard, 16);
  rest._profileName =
      ui::input("ProfileName", profile, {0, -60}, {520, 72}, "Your name", engine::ContentType::Standard, 24);
  rest._refferalCode =
      ui::input("RefferalCode", profile, {0, 30}, {520, 72}, "Referral code", engine::ContentType::Alphanumeric, 16);
  Object* hint =
      ui::textObject("ReferralHint", profile, {0, 88}, {560, 36}, "A friend's referral code", 22, ui::kMuted);
  // Handed out through the layout only, so it needs no entry in unhook().
  layout.referralHint = hint->getComponent<engine::Text>();
  rest.errorMsg3 = messageLine(profile, {0, 136});
  Object* create = ui::button("ContinueButton", profile, {0, 230}, {360, 90}, ArtId::ButtonGreen, "CONTINUE", 32);
  onClick(create, [&rest] { rest.OnResetPanelBtnClick(); });
  // The order of this list is the Tab order, and it goes round: from the referral code, index 2, a
  // step forward gives (2 + 1) % 3 = 0, the mobile number. With no field focused, Tab starts at
  // the number and Shift+Tab at the referral code.
  profile->addComponent<ReturnSubmits>([&rest] { rest.OnResetPanelBtnClick(); },
                                       std::vector{rest._profileMobileNumber, rest._profileName, rest._refferalCode});

  // One-time password.
  Object* otp = panel("otpPanel", root, 620, "Enter your code");
  layout.otpPanel = otp;
  rest.otpPanel = otp;
  Object* number = ui::textObject("NumberText", otp, {0, -150}, {560, 40}, "", 28, ui::kInk);
  rest.numberText = number->getComponent<engine::Text>();
  rest.Otp = ui::input("Otp", otp, {0, -70}, {360, 80}, "6-digit code", engine::ContentType::IntegerNumber, 8);
  rest.errorMsg2 = messageLine(otp, {0, -6});
  Object* verify = ui::button("VerifyButton", otp, {0, 80}, {360, 90}, ArtId::ButtonGreen, "VERIFY", 32);
  onClick(verify, [&rest] { rest.OtpVerify(); });
  rest.timerText = ui::textObject("TimerText", otp, {-150, 170}, {80, 50}, "30", 34, ui::kInk);
  rest.disText = ui::textObject("DisText", otp, {50, 170}, {340, 50}, "seconds until a new code", 24, ui::kMuted);
  rest.resendOtp = ui::button("ResendButton", otp, {-110, 175}, {250, 70}, ArtId::ButtonBlue, "NEW CODE", 26);
  rest.resendOtp->setActive(false);
  onClick(rest.resendOtp, [&rest] { rest.ResendOtp(); });
  Object* back = ui::button("ChangeNumberButton", otp, {150, 255}, {240, 64}, ArtId::ButtonGold, "CHANGE NUMBER", 20);
  Object* otpPanel = otp;
  // The panel pointer is captured by value because the local is gone by the time of the click. The
  // code panel is hidden before the login opens, as both are centred on the same spot.
  onClick(back, [&rest, otpPanel] {
    rest.OnOtpBack();
    otpPanel->setActive(false);
    rest.OpenLogin();
  });
  otp->addComponent<ReturnSubmits>([&rest] { rest.OtpVerify(); }, std::vector{rest.Otp});
  // The resend button and the countdown share a place: only one shows at a time.
  rest.resendOtp->setLocalPosition({-150, 255});

  // Update prompt.
  Object* update = ui::window("updatePanel", root, {600, 420}, "A new version is out");
  layout.updatePanel = update;
  rest.updatePanel = update;
  // A window's contents belong to its child named "Panel", so the offsets below count from that
  // child; the lookup relies on ui::window() giving it this name.
  Object* updateBody = update->findChild("Panel");
  ui::textObject("Body", updateBody, {0, -40}, {540, 80}, "Update the game to keep playing online.", 26, ui::kInk);
  onClick(ui::button("UpdateButton", updateBody, {-130, 110}, {220, 80}, ArtId::ButtonGreen, "UPDATE", 28),
          [&rest] { rest.UpdateNow(); });
  onClick(ui::button("QuitButton", updateBody, {130, 110}, {220, 80}, ArtId::ButtonRed, "QUIT", 28),
          [&rest] { rest.OnyesBtn(); });

  // Loading screen.
  Object* loading = ui::make("splashCanvas", root, {360, 640}, {720, 1280});
  loading->addComponent<engine::Image>(ArtLibrary::sprite(ArtId::Veil));
  Object* spinner = ui::decoration("Spinner", loading, {0, -40}, {120, 120}, ArtLibrary::sprite(ArtId::Spinner));
  spinner->addComponent<Spin>();
  ui::textObject("Text", loading, {0, 70}, {600, 50}, "Loading...", 32);
  loading->setActive(false);
  layout.loading = loading;
  rest.splashCanvas = loading;

  // Retry panel, above the loading screen.
  Object* retry = ui::window("Retry", root, {600, 400}, "No connection");
  layout.retry = retry;
  rest.Retry = retry;
  Object* retryBody = retry->findChild("Panel");
  ui::textObject("Body", retryBody, {0, -30}, {540, 90}, "The game server did not answer. Check your connection.", 26,
                 ui::kInk);
  Object* again = ui::button("RetryButton", retryBody, {0, 110}, {280, 84}, ArtId::ButtonGreen, "RETRY", 30);
  // Unlike the other buttons, this one gets no click handler here; the REST component receives the
  // Button itself.
  rest.RetryButton = again->getComponent<engine::Button>();

  // The connection-loss dialog stays for the whole run, above every scene.
  ensureConnectionLostDialog();

  // Looks the instance up again at destruction instead of capturing the reference, since the
  // component may already be gone when everything is torn down; then there is nothing to clear.
  root->addComponent<DestroyHook>([] {
    if (APIManager* live = APIManager::instance()) unhook(*live);
  });

  // Who is signed in decides what shows first.
  if (!RestStore::current().signedIn())
    rest.LoginMenu();
  else if (!madeNow)
    rest.CheckUpdate();
  // A signed-in player whose REST component was made just now matches neither branch above: that
  // component checks the version when it starts, and calling CheckUpdate() as well would ask
  // twice.
  return layout;
}

}  // namespace ludo::scenes
