// The login screen as built for the game, against a real ludo-server on
// loopback, driven by taps and typing: phone sign-up with the code from the
// server's outbox, a wrong code, a resend, bad input in every field, and
// log-out followed by a sign-in as someone else, by keyboard alone.
#include <gtest/gtest.h>

#include "app/Autoplayer.h"
#include "core/GameManager.h"
#include "engine/CredentialStore.h"
#include "engine/Device.h"
#include "engine/InputField.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "rest/RestStore.h"
#include "scenes/LoginSplashBuilder.h"
#include "scenes/MenuSceneBuilder.h"
#include "tests/accounts/support/ServerPhoneTest.h"

namespace ludo {
namespace {

class LoginSplash : public testing::ServerPhoneTest {
 protected:
  void SetUp() override {
    ServerPhoneTest::SetUp();
    if (!phone) return;
    engine::Device& device = *phone->device;
    scenes::LoginSplashBuilder::registerOn(device);
    scenes::MenuSceneBuilder::registerOn(device);
    device.scenes().registerScene("GameScene", [] {});
    device.scenes().loadScene("LoginSplash");
    phone->runFrames(2);
  }

  engine::Object* find(const std::string& path) { return engine::Object::find(path); }
  bool shown(const std::string& path) {
    engine::Object* o = find(path);
    return o && o->activeInHierarchy();
  }
  std::string text(const std::string& path) { return find(path)->getComponent<engine::Text>()->text; }
  // A tap where the widget is on top, then a few frames.
  void tap(const std::string& path) {
    engine::Object* o = find(path);
    ASSERT_NE(o, nullptr) << path;
    auto point = Autoplayer::reachablePoint(*o, phone->device->input());
    ASSERT_TRUE(point) << path << " cannot be reached";
    phone->device->input().click(*point);
    phone->runFrames(3);
  }
  void type(const std::string& path, const std::string& typed) {
    auto* field = find(path)->getComponent<engine::InputField>();
    field->setText("");
    tap(path);
    phone->device->input().typeText(typed);
    phone->runFrames(2);
  }
  void key(engine::Key k) {
    phone->device->input().keyDown(k);
    phone->runFrames(2);
  }
  void typeText(const std::string& typed) {
    phone->device->input().typeText(typed);
    phone->runFrames(2);
  }
  bool signedIn() { return RestStore::current().signedIn(); }

  // Phone entry and profile for a new number, up to the code panel.
  void upToTheCode(const std::string& number, const std::string& name) {
    type("Canvas/SignupPanel/MobileNumber", number);
    tap("Canvas/SignupPanel/SendButton");
    ASSERT_TRUE(phone->runUntil([&] { return shown("Canvas/ResetPanel"); }));
    EXPECT_EQ(find("Canvas/ResetPanel/ProfileMobileNumber")->getComponent<engine::InputField>()->text(), number);
    type("Canvas/ResetPanel/ProfileName", name);
    type("Canvas/ResetPanel/RefferalCode", "LUDO2024");
    tap("Canvas/ResetPanel/ContinueButton");
    ASSERT_TRUE(phone->runUntil([&] { return shown("Canvas/otpPanel"); }));
  }
};

TEST_F(LoginSplash, PhoneSignUpWrongCodeResendAndLogOutThenAnotherPlayer) {
  if (!phone) GTEST_SKIP();
  ASSERT_TRUE(shown("Canvas/SignupPanel"));

  // Bad input in each field gets that screen's message and stores nothing.
  tap("Canvas/SignupPanel/SendButton");
  EXPECT_EQ(text("Canvas/SignupPanel/Message"), "Mobile Number Can't be Blank");
  type("Canvas/SignupPanel/MobileNumber", "not\x01 a number");
  tap("Canvas/SignupPanel/SendButton");
  ASSERT_TRUE(phone->runUntil([&] { return shown("Canvas/SignupPanel") && !shown("Canvas/splashCanvas"); }));
  EXPECT_FALSE(text("Canvas/SignupPanel/Message").empty());  // the server's reason
  EXPECT_FALSE(signedIn());

  upToTheCode("9000000101", "Asha");
  type("Canvas/otpPanel/Otp", lastOtp() == "000000" ? "111111" : "000000");
  tap("Canvas/otpPanel/VerifyButton");
  ASSERT_TRUE(phone->runUntil([&] { return text("Canvas/otpPanel/Message") == "Invalid Otp"; }));
  EXPECT_FALSE(signedIn());

  // The resend button shows when the countdown has run out; a resend signs nobody in.
  const std::string before = lastOtp();
  phone->runFrames(31 * 60);
  ASSERT_TRUE(shown("Canvas/otpPanel/ResendButton"));
  tap("Canvas/otpPanel/ResendButton");
  ASSERT_TRUE(phone->runUntil([&] { return text("Canvas/otpPanel/Message") == "A new code was sent"; }));
  EXPECT_TRUE(shown("Canvas/otpPanel"));
  EXPECT_FALSE(signedIn());
  EXPECT_NE(lastOtp(), before);

  type("Canvas/otpPanel/Otp", lastOtp());
  tap("Canvas/otpPanel/VerifyButton");
  ASSERT_TRUE(phone->runUntil([&] { return phone->device->scenes().activeScene() == "MenuScene"; }));
  phone->runFrames(3);
  EXPECT_TRUE(signedIn());
  EXPECT_EQ(text("Canvas/TopBar/PlayerName"), "Asha");
  EXPECT_EQ(text("Canvas/TopBar/Coins/CoinsText"), "1000");

  // Log out: back to the phone entry with nothing that still signs in.
  tap("Canvas/Links/LogOutButton");
  phone->runFrames(20);
  tap("Canvas/LogoutMenu/Panel/YesButton");
  ASSERT_TRUE(phone->runUntil([&] { return phone->device->scenes().activeScene() == "LoginSplash"; }));
  phone->runFrames(3);
  EXPECT_TRUE(shown("Canvas/SignupPanel"));
  EXPECT_FALSE(signedIn());
  EXPECT_FALSE(phone->device->credentials().has("UK"));

  // The second player signs up by keyboard alone: Tab moves to the next field, Return submits.
  key(engine::Key::Tab);
  typeText("9000000102");
  key(engine::Key::Return);
  ASSERT_TRUE(phone->runUntil([&] { return shown("Canvas/ResetPanel"); }));
  key(engine::Key::Tab);  // the number, filled in already
  key(engine::Key::Tab);
  typeText("Ravi");
  key(engine::Key::Tab);
  typeText("LUDO2024");
  key(engine::Key::Return);
  ASSERT_TRUE(phone->runUntil([&] { return shown("Canvas/otpPanel"); }));
  key(engine::Key::Tab);
  typeText(lastOtp());
  key(engine::Key::Return);
  ASSERT_TRUE(phone->runUntil([&] { return phone->device->scenes().activeScene() == "MenuScene"; }));
  phone->runFrames(3);
  EXPECT_EQ(text("Canvas/TopBar/PlayerName"), "Ravi");
}

}  // namespace
}  // namespace ludo
