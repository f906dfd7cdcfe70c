// The menu's account window and dialogs against a real ludo-server on
// loopback, by taps and typing: e-mail registration, login and the recovery
// mail read from the server's outbox, the social login through the server's
// provider and the link of a social account, log-out and another player,
// a restart after each, and bad input in every field.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>

#include "app/Autoplayer.h"
#include "app/SocialServices.h"
#include "core/GameManager.h"
#include "engine/Button.h"
#include "engine/CredentialStore.h"
#include "engine/Device.h"
#include "engine/InputField.h"
#include "engine/Object.h"
#include "engine/Prefs.h"
#include "engine/Text.h"
#include "online/PlayFabManager.h"
#include "platform/rooms/NetworkRoomClient.h"
#include "platform/services/Services.h"
#include "scenes/LoginSplashBuilder.h"
#include "scenes/MenuSceneBuilder.h"
#include "tests/accounts/support/ServerPhoneTest.h"

namespace ludo {
namespace {

class AccountDialogs : public testing::ServerPhoneTest {
 protected:
  void SetUp() override {
    ServerPhoneTest::SetUp();
    if (!phone) return;
    startApp();
  }

  // The app's start straight into the menu, as after the phone sign-in
  // (whose own tests are the login screen's); the REST profile name is set
  // as that sign-in would set it.
  void startApp() {
    engine::Device& device = *phone->device;
    installSocialSdk(device, *phone->http, server->origin());
    // Every sign-in ends with the realtime token and the connection.
    device.services().room.emplace<platform::NetworkRoomClient>(
        device.mainThread(),
        platform::NetworkClientOptions{"wss://" + server->origin().substr(8) + "/realtime", server->caFile()});
    scenes::LoginSplashBuilder::registerOn(device);
    scenes::MenuSceneBuilder::registerOn(device);
    device.scenes().registerScene("GameScene", [] {});
    GameManager::Instance().MyPlayerName = "Phone Name";
    device.scenes().loadScene("MenuScene");
    phone->runFrames(3);
  }
  void restart() {
    phone->restart();
    startApp();
  }

  engine::Object* find(const std::string& path) { return engine::Object::find(path); }
  bool shown(const std::string& path) {
    engine::Object* o = find(path);
    return o && o->activeInHierarchy();
  }
  std::string text(const std::string& path) { return find(path)->getComponent<engine::Text>()->text; }
  void tap(const std::string& path) {
    engine::Object* o = find(path);
    ASSERT_NE(o, nullptr) << path;
    // A loading screen may still cover it while the services answer, as a player would wait it out.
    std::optional<engine::Vec2> point;
    phone->runUntil([&] { return (point = Autoplayer::reachablePoint(*o, phone->device->input())).has_value(); });
    ASSERT_TRUE(point) << path << " cannot be reached";
    phone->device->input().click(*point);
    phone->runFrames(3);
  }
  void type(const std::string& path, const std::string& typed) {
    auto* field = find(path)->getComponent<engine::InputField>();
    ASSERT_NE(field, nullptr) << path;
    field->setText("");
    tap(path);
    phone->device->input().typeText(typed);
    phone->runFrames(2);
  }

  bool signedIn() { return phone->device->services().accounts->isClientLoggedIn(); }
  std::string accountId() { return GameManager::Instance().playfabManager->PlayFabId; }
  std::string loggedType() { return phone->device->prefs().getString("LoggedType", ""); }
  // Waits for a sign-in begun by a tap or by the start to end, well or not.
  void settle() {
    phone->settle();
    phone->runFrames(3);
  }
  // Nothing of an account sign-in is stored on the device or sent as a write.
  void expectNothingStored() {
    EXPECT_FALSE(signedIn());
    EXPECT_EQ(loggedType(), "");
    EXPECT_FALSE(phone->device->credentials().has("email_account"));
    EXPECT_FALSE(phone->device->credentials().has("password"));
    EXPECT_TRUE(phone->recorder->writes.empty());
  }
  void openEmailLogin() {
    tap("Canvas/AccountButton");
    tap("Canvas/loginCanvas/Panel/EmailLoginButton");
    ASSERT_TRUE(shown("Canvas/idLoginDialog"));
  }
  void logIn(const std::string& email, const std::string& password) {
    type("Canvas/idLoginDialog/Panel/LoginEmail", email);
    type("Canvas/idLoginDialog/Panel/LoginPassword", password);
    tap("Canvas/idLoginDialog/Panel/LoginButton");
    settle();
  }
  void registerAccount(const std::string& email, const std::string& password, const std::string& nickname) {
    type("Canvas/idRegisterDialog/Panel/RegisterEmail", email);
    type("Canvas/idRegisterDialog/Panel/RegisterPassword", password);
    type("Canvas/idRegisterDialog/Panel/RegisterNickname", nickname);
    tap("Canvas/idRegisterDialog/Panel/CreateButton");
    settle();
  }
  void logOut() {
    if (shown("Canvas/loginCanvas")) tap("Canvas/loginCanvas/Panel/GuestLoginButton");
    tap("Canvas/Links/LogOutButton");
    phone->runFrames(20);
    tap("Canvas/LogoutMenu/Panel/YesButton");
    ASSERT_TRUE(phone->runUntil([&] { return phone->device->scenes().activeScene() == "LoginSplash"; }));
    phone->recorder->writes.clear();
    phone->device->scenes().loadScene("MenuScene");
    phone->runFrames(3);
  }
  // The newest recovery mail in the server's outbox, whole.
  std::string lastMail() const {
    std::filesystem::path newest;
    std::error_code none;  // no outbox yet: nothing was sent
    for (const auto& entry : std::filesystem::directory_iterator(server->dataDir() / "outbox", none))
      if (entry.path().filename().string().rfind("mail-", 0) == 0 &&
          (newest.empty() || entry.path().filename() > newest.filename()))
        newest = entry.path();
    if (newest.empty()) return {};
    std::ifstream in(newest, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // Types the mail's code and a new password into the reset dialog's second step.
  void setNewPassword(const std::string& code, const std::string& password) {
    type("Canvas/forgetPasswordDialog/Panel/CodeStep/RecoveryCode", code);
    type("Canvas/forgetPasswordDialog/Panel/CodeStep/NewPassword", password);
    tap("Canvas/forgetPasswordDialog/Panel/CodeStep/SetPasswordButton");
    settle();
  }
};

TEST_F(AccountDialogs, EmailRegisterLoginAndResetKeepTheRightStateOverRestarts) {
  if (!phone) GTEST_SKIP();
  tap("Canvas/AccountButton");
  ASSERT_TRUE(shown("Canvas/loginCanvas"));
  EXPECT_EQ(text("Canvas/loginCanvas/Panel/AccountStatus"), "Playing as a guest");
  EXPECT_FALSE(shown("Canvas/loginCanvas/Panel/LinkButton"));  // nothing to link a social account to yet
  tap("Canvas/loginCanvas/Panel/EmailLoginButton");
  tap("Canvas/idLoginDialog/Panel/RegisterButton");
  ASSERT_TRUE(shown("Canvas/idRegisterDialog"));

  // Bad input in each field: the dialog's message, nothing sent or stored.
  struct Bad {
    const char* field;
    std::string typed;
  };
  const std::string e = "Canvas/idRegisterDialog/Panel/RegisterEmail",
                    p = "Canvas/idRegisterDialog/Panel/RegisterPassword",
                    n = "Canvas/idRegisterDialog/Panel/RegisterNickname";
  const Bad bad[] = {
      {"e", ""},
      {"e", "Asha@example.com"},                      // upper-case first letter
      {"e", std::string(300, 'a') + "@example.com"},  // overlong: cut at 254, no at sign left
      {"e", "\xff\xfe@example.com"},                  // not UTF-8: the field drops the bytes
      {"e", "\x01@example.com"},                      // control character
      {"p", ""},
      {"p", "12345"},  // five characters
      {"p",
       "secret\x7f"
       "12"},  // control character
      {"p",
       "secret\xc0\xaf"
       "12"},  // an overlong form, not UTF-8
      {"n", ""},
      {"n", "   "},
      {"n", "Asha\xc2\x85"},  // C1 control character
  };
  for (const Bad& b : bad) {
    type(e, b.field[0] == 'e' ? b.typed : "asha@example.com");
    type(p, b.field[0] == 'p' ? b.typed : "secret12");
    type(n, b.field[0] == 'n' ? b.typed : "Asha");
    tap("Canvas/idRegisterDialog/Panel/CreateButton");
    settle();
    EXPECT_TRUE(shown("Canvas/idRegisterDialog/Panel/Message")) << b.field << ": " << b.typed;
    EXPECT_EQ(text("Canvas/idRegisterDialog/Panel/Message"), "Invalid input specified") << b.field << ": " << b.typed;
    expectNothingStored();
  }

  registerAccount("asha@example.com", "secret12", "Asha");
  ASSERT_TRUE(signedIn());
  EXPECT_FALSE(shown("Canvas/idRegisterDialog"));
  EXPECT_FALSE(shown("Canvas/accountSplash"));
  const std::string asha = accountId();
  EXPECT_EQ(loggedType(), "EmailAccount");
  EXPECT_EQ(phone->device->credentials().getOr("email_account", ""), "asha@example.com");
  auto records = phone->readRecords(asha);
  EXPECT_EQ(records["LoggedType"].Value, "EmailAccount");
  EXPECT_EQ(records["PlayerName"].Value, "Phone Name");
  EXPECT_TRUE(records.contains("TitleFirstLogin"));

  restart();
  settle();
  ASSERT_TRUE(signedIn());  // the stored e-mail sign-in
  EXPECT_EQ(accountId(), asha);
  tap("Canvas/AccountButton");
  EXPECT_EQ(text("Canvas/loginCanvas/Panel/AccountStatus"), "Signed in by e-mail as Phone Name");
  EXPECT_TRUE(shown("Canvas/loginCanvas/Panel/LinkButton"));

  // Log out, then the dialogs as someone new.
  logOut();
  expectNothingStored();
  openEmailLogin();
  const std::string le = "Canvas/idLoginDialog/Panel/LoginEmail", lp = "Canvas/idLoginDialog/Panel/LoginPassword";
  for (const auto& [email, password] : std::vector<std::pair<std::string, std::string>>{{"", "secret12"},
                                                                                        {"asha@example.com", ""},
                                                                                        {"\x01\x02", "secret12"},
                                                                                        {"\xff\xfe", "secret12"},
                                                                                        {"asha@example.com",
                                                                                         "secret\x7f"
                                                                                         "12"}}) {
    logIn(email, password);
    EXPECT_TRUE(shown("Canvas/idLoginDialog/Panel/InvalidEmailOrPassword"));
    EXPECT_EQ(text("Canvas/idLoginDialog/Panel/InvalidEmailOrPassword"), "Invalid input specified");
    expectNothingStored();
  }
  logIn("asha@example.com", "wrong-one");
  EXPECT_EQ(text("Canvas/idLoginDialog/Panel/InvalidEmailOrPassword"), "Wrong e-mail or password");
  expectNothingStored();
  tap("Canvas/idLoginDialog/Panel/BackButton");
  EXPECT_TRUE(shown("Canvas/loginCanvas"));
  EXPECT_EQ(find(le)->getComponent<engine::InputField>()->text(), "");
  EXPECT_EQ(find(lp)->getComponent<engine::InputField>()->text(), "");
  tap("Canvas/loginCanvas/Panel/EmailLoginButton");
  tap("Canvas/idLoginDialog/Panel/RegisterButton");
  registerAccount("asha@example.com", "another1", "Ravi");  // taken: the backend's reason
  EXPECT_EQ(text("Canvas/idRegisterDialog/Panel/Message"), "An account with this e-mail already exists");
  expectNothingStored();
  registerAccount("ravi@example.com", "another1", "Ravi");
  ASSERT_TRUE(signedIn());
  const std::string ravi = accountId();
  EXPECT_NE(ravi, asha);
  restart();
  settle();
  EXPECT_EQ(accountId(), ravi);

  // The recovery mail: bad input and an unknown address say so; a known one
  // gets the mail, whose code, typed with a new password into the dialog's
  // second step, sets the password that logs in.
  logOut();
  openEmailLogin();
  tap("Canvas/idLoginDialog/Panel/ForgotButton");
  ASSERT_TRUE(shown("Canvas/forgetPasswordDialog"));
  const std::string re = "Canvas/forgetPasswordDialog/Panel/ResetEmail";
  const std::string info = "Canvas/forgetPasswordDialog/Panel/Message";
  for (const std::string& typed : {std::string(), std::string("\x01\x02"), std::string("\xff\xfe")}) {
    type(re, typed);
    tap("Canvas/forgetPasswordDialog/Panel/SendButton");
    settle();
    EXPECT_EQ(text(info), "Invalid input specified");
  }
  type(re, "nobody@example.com");
  tap("Canvas/forgetPasswordDialog/Panel/SendButton");
  settle();
  EXPECT_EQ(text(info), "Account with specified email doesn't exist");
  const engine::Color refusalColour = find(info)->getComponent<engine::Text>()->color;
  EXPECT_EQ(lastMail(), "");
  EXPECT_FALSE(shown("Canvas/forgetPasswordDialog/Panel/CodeStep"));  // no mail, no code to type
  type(re, "asha@example.com");
  tap("Canvas/forgetPasswordDialog/Panel/SendButton");
  settle();
  EXPECT_EQ(text(info), "Email sent to your address. Check your inbox");
  const engine::Color successColour = find(info)->getComponent<engine::Text>()->color;
  EXPECT_GT(successColour.g, successColour.r) << "good news reads green";
  EXPECT_GT(refusalColour.r, refusalColour.g) << "a refusal reads red";
  ASSERT_TRUE(shown("Canvas/forgetPasswordDialog/Panel/CodeStep"));
  const std::string mail = lastMail();
  EXPECT_NE(mail.find("To: asha@example.com"), std::string::npos);
  std::smatch match;
  ASSERT_TRUE(std::regex_search(mail, match, std::regex("recovery code: (\\S+)")));
  const std::string code = match[1];
  expectNothingStored();

  // Bad codes and passwords: the dialog's message, and the code still works after.
  struct BadReset {
    std::string code, password, message;
  };
  const BadReset badResets[] = {
      {"", "newsecret", "Invalid input specified"},
      {"\x01\x02\x03\x04\x05\x06\x07\x08", "newsecret", "Invalid input specified"},   // control characters
      {"\xff\xfe\xfd\xfc\xfb\xfa\xf9\xf8", "newsecret", "Invalid input specified"},   // not UTF-8
      {std::string(200, 'a'), "newsecret", "The recovery code is wrong or expired"},  // cut at 64: a wrong code
      {code, "", "Invalid input specified"},
      {code, "12345", "Invalid input specified"},
      {code,
       "secret\x7f"
       "12",
       "Invalid input specified"},
      {"0123456789abcdef0123456789abcdef", "newsecret", "The recovery code is wrong or expired"},
  };
  for (const BadReset& b : badResets) {
    setNewPassword(b.code, b.password);
    EXPECT_EQ(text(info), b.message) << b.code << " / " << b.password;
    expectNothingStored();
  }
  setNewPassword(code, "newsecret");
  EXPECT_EQ(text(info), "Password changed. Log in with the new one");
  setNewPassword(code, "another1");  // a code works once
  EXPECT_EQ(text(info), "The recovery code is wrong or expired");
  expectNothingStored();
  tap("Canvas/forgetPasswordDialog/Panel/BackButton");
  EXPECT_EQ(find(re)->getComponent<engine::InputField>()->text(), "");
  EXPECT_EQ(find("Canvas/forgetPasswordDialog/Panel/CodeStep/RecoveryCode")->getComponent<engine::InputField>()->text(),
            "");
  EXPECT_FALSE(find("Canvas/forgetPasswordDialog/Panel/CodeStep")->activeSelf());
  tap("Canvas/loginCanvas/Panel/EmailLoginButton");
  logIn("asha@example.com", "secret12");
  EXPECT_FALSE(signedIn());
  logIn("asha@example.com", "newsecret");
  ASSERT_TRUE(signedIn());
  EXPECT_EQ(accountId(), asha);
  EXPECT_EQ(GameManager::Instance().nameMy, "Phone Name");
  restart();
  settle();
  EXPECT_EQ(accountId(), asha);
}

TEST_F(AccountDialogs, SocialLoginAndLinkThroughTheServersProviderKeepTheRightStateOverRestarts) {
  if (!phone) GTEST_SKIP();
  tap("Canvas/AccountButton");
  tap("Canvas/loginCanvas/Panel/FacebookLoginButton");
  ASSERT_TRUE(shown("socialLoginPage"));

  // An unknown user, bad input and a cancelled page leave the account window as it was.
  for (const std::string& typed : {std::string("nobody"), std::string(), std::string("1001\x7f"),
                                   std::string("\xff\xfe"), std::string("1001\xc2\x85"), std::string(40, '1')}) {
    if (!find("socialLoginPage")) tap("Canvas/loginCanvas/Panel/FacebookLoginButton");
    type("socialLoginPage/Panel/UserId", typed);
    tap("socialLoginPage/Panel/LoginButton");
    settle();
    EXPECT_EQ(find("socialLoginPage"), nullptr) << typed;
    EXPECT_EQ(text("Canvas/loginCanvas/Panel/AccountStatus"),
              "Social login did not work: Unknown test user or wrong password")
        << typed;
    EXPECT_TRUE(find("Canvas/loginCanvas/Panel/FacebookLoginButton")->getComponent<engine::Button>()->interactable());
    expectNothingStored();
  }
  tap("Canvas/loginCanvas/Panel/FacebookLoginButton");
  tap("socialLoginPage/Panel/CancelButton");
  settle();
  EXPECT_EQ(text("Canvas/loginCanvas/Panel/AccountStatus"), "Social login did not work: cancelled");
  expectNothingStored();

  tap("Canvas/loginCanvas/Panel/FacebookLoginButton");
  type("socialLoginPage/Panel/UserId", "1001");
  tap("socialLoginPage/Panel/LoginButton");
  settle();
  ASSERT_TRUE(signedIn());
  const std::string asha = accountId();
  EXPECT_EQ(loggedType(), "Facebook");
  EXPECT_EQ(GameManager::Instance().facebookIDMy, "1001");
  auto records = phone->readRecords(asha);
  EXPECT_EQ(records["LoggedType"].Value, "Facebook");
  EXPECT_EQ(records["FacebookID"].Value, "1001");
  EXPECT_EQ(records["AvatarIndex"].Value, "fb");
  EXPECT_NE(records["PlayerAvatarUrl"].Value.find("/social/picture/1001"), std::string::npos);

  restart();
  settle();
  ASSERT_TRUE(signedIn());
  EXPECT_EQ(accountId(), asha);
  tap("Canvas/AccountButton");
  EXPECT_EQ(text("Canvas/loginCanvas/Panel/AccountStatus"), "Signed in with social login as Phone Name");
  EXPECT_FALSE(shown("Canvas/loginCanvas/Panel/LinkButton"));  // already social

  // Another player: an e-mail account that then links social user 1002; the
  // next start signs in through the social login to that same account.
  logOut();
  expectNothingStored();
  openEmailLogin();
  tap("Canvas/idLoginDialog/Panel/RegisterButton");
  registerAccount("ben@example.com", "secret12", "Ben");
  ASSERT_TRUE(signedIn());
  const std::string ben = accountId();
  EXPECT_NE(ben, asha);
  tap("Canvas/AccountButton");
  tap("Canvas/loginCanvas/Panel/LinkButton");
  type("socialLoginPage/Panel/UserId", "1002");
  tap("socialLoginPage/Panel/LoginButton");
  settle();
  EXPECT_FALSE(shown("Canvas/loginCanvas/Panel/LinkButton"));
  records = phone->readRecords(ben);
  EXPECT_EQ(records["LoggedType"].Value, "Facebook");
  EXPECT_EQ(records["FacebookID"].Value, "1002");
  restart();
  settle();
  ASSERT_TRUE(signedIn());
  EXPECT_EQ(accountId(), ben);
}

}  // namespace
}  // namespace ludo
