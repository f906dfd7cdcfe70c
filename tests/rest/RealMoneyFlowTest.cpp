// The real-money REST component against a real ludo-server over HTTPS: its
// own panels, its 10-character phone check, GameManager_RMG as the target and
// no visible reaction to failures.
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "core/GameManager_RMG.h"
#include "engine/Device.h"
#include "engine/InputField.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "rest/APIManager_RMG.h"
#include "tests/accounts/support/ServerPhoneTest.h"

namespace ludo {
namespace {

using testing::ServerPhoneTest;

// Builds the login screen by hand on top of the server and phone of the base fixture. The
// component sits on a holder that stays inactive until its fields are wired, so it never wakes
// with null panels.
class RealMoneyFlow : public ServerPhoneTest {
 protected:
  void SetUp() override {
    ServerPhoneTest::SetUp();
    // A fatal assertion in the base SetUp returns only from that function, so a missing phone has
    // to be noticed here as well.
    if (!phone) return;
    // Sign-up ends by loading this scene. An empty builder is enough, as the tests read only the
    // name of the active scene.
    phone->device->scenes().registerScene("MenuScene_RMG", [] {});
    root = engine::Object::create("LoginRMG");
    engine::Object* holder = engine::Object::create("APIManager_RMG", root);
    holder->setActive(false);
    api = holder->addComponent<APIManager_RMG>();
    api->LoginPanel = panel("LoginPanel");
    api->_loginMobileNumber = input(api->LoginPanel, "Mobile");
    api->errorMsg_Login = text(api->LoginPanel, "Error");
    api->SignupPanel = panel("SignupPanel");
    api->_signupMobileNumber = input(api->SignupPanel, "Mobile");
    api->_profileName = input(api->SignupPanel, "Name");
    api->_refferalCode = input(api->SignupPanel, "Referral");
    api->errorMsg_Signup = text(api->SignupPanel, "Error");
    api->otpPanel = panel("OtpPanel");
    api->Otp = input(api->otpPanel, "Otp");
    api->numberText = text(api->otpPanel, "Number");
    api->errorMsg_Otp = text(api->otpPanel, "Error");
    // Activation comes last because it wakes the component, which may then use the panels and
    // texts assigned above.
    holder->setActive(true);
    phone->runFrames(1);  // start: registers itself and runs the login decision
  }
  void TearDown() override {
    // The screen goes before the base tear-down, in reverse order of SetUp. The root is still null
    // when SetUp returned early.
    if (root) engine::Object::destroy(root);
    ServerPhoneTest::TearDown();
  }

  engine::Object* panel(const char* name) {
    engine::Object* object = engine::Object::create(name, root);
    // Panels start hidden, so one that a test finds active was shown by the component.
    object->setActive(false);
    return object;
  }
  engine::InputField* input(engine::Object* parent, const char* name) {
    return engine::Object::create(name, parent)->addComponent<engine::InputField>();
  }
  engine::Text* text(engine::Object* parent, const char* name) {
    return engine::Object::create(name, parent)->addComponent<engine::Text>();
  }

  engine::Object* root = nullptr;
  APIManager_RMG* api = nullptr;
};

TEST_F(RealMoneyFlow, StartsAtItsOwnPhonePanelAndRegistersInItsSessionState) {
  EXPECT_TRUE(api->LoginPanel->activeSelf());
  EXPECT_EQ(GameManager_RMG::Instance().apiManager_RMG, api);
  EXPECT_EQ(APIManager_RMG::instance(), api);
}

TEST_F(RealMoneyFlow, RefusesPhoneEntriesShorterThanTenCharactersDigitsOrNot) {
  // The longest entry has nine digits, one below the limit, and the blank one shows that a space
  // counts as a character like any other.
  for (const char* typed : {"", " ", "987654321"}) {
    api->_loginMobileNumber->setText(typed);
    api->OnLoginBtnClick();
    EXPECT_EQ(api->errorMsg_Login->text, "Please Enter Valid Mobile Number") << typed;
  }
  // A refused number must not be remembered as the player's own.
  EXPECT_FALSE(phone->device->prefs().hasKey("Mob"));
  // The message clears itself after a while; 130 frames are enough to outlast it.
  phone->runFrames(130);
  EXPECT_EQ(api->errorMsg_Login->text, "");
}

TEST_F(RealMoneyFlow, ANewNumberSignsUpIntoTheRealMoneyMenu) {
  // A marker value: if this flow wrote to the standard session, the name would no longer match at
  // the end.
  GameManager::Instance().MyPlayerName = "untouched";
  api->_loginMobileNumber->setText("92222 22222");  // ten characters or more is all it asks
  api->OnLoginBtnClick();
  ASSERT_TRUE(phone->runUntil([&] { return api->SignupPanel->activeSelf(); }));
  EXPECT_FALSE(api->LoginPanel->activeSelf());
  // The entry is eleven characters with its space and reaches the sign-up panel exactly as typed,
  // with no digits filtered out.
  EXPECT_EQ(api->_signupMobileNumber->text(), "92222 22222");
  EXPECT_EQ(api->_loginMobileNumber->text(), "");

  api->_profileName->setText("Farah");
  api->_refferalCode->setText("LUDO2024");
  api->OnRegisterPanelBtnClick();
  ASSERT_TRUE(phone->runUntil([&] { return api->otpPanel->activeSelf(); }));
  EXPECT_FALSE(api->SignupPanel->activeSelf());

  // The code can be read only now, because the panel opens on the answer to the request that made
  // the server issue it.
  api->Otp->setText(lastOtp());
  api->OtpVerify();
  ASSERT_TRUE(phone->runUntil([&] { return phone->device->scenes().activeScene() == "MenuScene_RMG"; }));
  GameManager_RMG& session = GameManager_RMG::Instance();
  EXPECT_EQ(session.coinsCount, 1000);
  EXPECT_EQ(session.nameMy, "Farah");
  EXPECT_EQ(GameManager::Instance().MyPlayerName, "untouched");
  EXPECT_EQ(phone->device->prefs().getInt(":HasLoggedInPrecious:"), 1);

  api->Betting();
  ASSERT_TRUE(phone->runUntil([&] { return !api->twoPlayerBetting.empty(); }));
  ASSERT_TRUE(session.currentBetting);
  EXPECT_FALSE(GameManager::Instance().currentBetting);  // the standard session is not touched
}

TEST_F(RealMoneyFlow, AFailureChangesNothingOnScreen) {
  server->kill();
  api->_loginMobileNumber->setText("9333333333");
  api->OnLoginBtnClick();
  // Lets the failed request finish first; without this the checks below would pass merely because
  // no answer had arrived yet.
  phone->settle();
  EXPECT_TRUE(api->LoginPanel->activeSelf());
  EXPECT_FALSE(api->SignupPanel->activeSelf());
  EXPECT_FALSE(api->otpPanel->activeSelf());
  EXPECT_EQ(api->errorMsg_Login->text, "");
}

}  // namespace
}  // namespace ludo
