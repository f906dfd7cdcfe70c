// The login screen as built for the game, against a real ludo-server on
// loopback, driven by taps and typing: phone sign-up with the code from the
// server's outbox, a wrong code, a resend, bad input in every field,
// log-out followed by a sign-in as someone else, by keyboard alone, and the
// menu's coins following the server's answers.
#include <gtest/gtest.h>

#include <fstream>

#include <filesystem>
#include <functional>
#include <string>

#include "app/Autoplayer.h"
#include "app/LocalCodeNotifier.h"
#include "core/GameManager.h"
#include "core/MyPlayerData.h"
#include "engine/CredentialStore.h"
#include "engine/Device.h"
#include "engine/InputField.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "rest/APIManager.h"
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
    startApp();
  }
  void startApp() {
    engine::Device& device = *phone->device;
    scenes::LoginSplashBuilder::registerOn(device);
    scenes::MenuSceneBuilder::registerOn(device);
    device.scenes().registerScene("GameScene", [] {});
    device.scenes().loadScene("LoginSplash");
    phone->runFrames(2);
  }
  // The app ends and starts again on the same data; the start settles on a
  // panel or the menu.
  void restart() {
    phone->restart();
    startApp();
    ASSERT_TRUE(phone->runUntil([&] {
      return phone->device->scenes().activeScene() == "MenuScene" ||
             (shown("Canvas/SignupPanel") && !shown("Canvas/splashCanvas"));
    }));
    phone->runFrames(3);
  }
  // A fresh start that nobody signed in on: the phone entry, nothing kept.
  void expectSignedOutStart() {
    EXPECT_EQ(phone->device->scenes().activeScene(), "LoginSplash");
    EXPECT_TRUE(shown("Canvas/SignupPanel"));
    EXPECT_FALSE(shown("Canvas/Retry"));
    EXPECT_FALSE(signedIn());
    EXPECT_FALSE(phone->device->prefs().hasKey("Auth"));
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
  type("Canvas/SignupPanel/MobileNumber", "no 12 \x01number");  // letters and the rest go, "12" stays
  tap("Canvas/SignupPanel/SendButton");
  EXPECT_EQ(text("Canvas/SignupPanel/Message"), "Please Enter Valid Mobile Number");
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

  // The second player signs up by keyboard alone: each panel takes the typing
  // as it shows, in the field to fill (the number of the profile is filled
  // in already), a refused number keeps the typing, letters never reach a
  // number, Tab moves to the next field and Return submits.
  typeText("12");
  key(engine::Key::Return);
  EXPECT_EQ(text("Canvas/SignupPanel/Message"), "Please Enter Valid Mobile Number");
  typeText("ab90000001");
  EXPECT_EQ(find("Canvas/SignupPanel/MobileNumber")->getComponent<engine::InputField>()->text(), "1290000001");
  key(engine::Key::Return);
  ASSERT_TRUE(phone->runUntil([&] { return shown("Canvas/ResetPanel"); }));
  typeText("Ravi");
  key(engine::Key::Tab);
  typeText("LUDO2024");
  EXPECT_EQ(find("Canvas/ResetPanel/ProfileMobileNumber")->getComponent<engine::InputField>()->text(), "1290000001");
  EXPECT_EQ(find("Canvas/ResetPanel/ProfileName")->getComponent<engine::InputField>()->text(), "Ravi");
  key(engine::Key::Return);
  ASSERT_TRUE(phone->runUntil([&] { return shown("Canvas/otpPanel"); }));
  typeText(lastOtp());
  key(engine::Key::Return);
  ASSERT_TRUE(phone->runUntil([&] { return phone->device->scenes().activeScene() == "MenuScene"; }));
  phone->runFrames(3);
  EXPECT_EQ(text("Canvas/TopBar/PlayerName"), "Ravi");
}

// After a wrong code, after a resend, after the sign-in and after log-out,
// the next start is where the player left: the phone entry until a code was
// right, then the menu straight away, then the phone entry again.
TEST_F(LoginSplash, ARestartAfterEachStepOfThePhoneSignInKeepsTheRightState) {
  if (!phone) GTEST_SKIP();
  upToTheCode("9000000104", "Asha");
  type("Canvas/otpPanel/Otp", lastOtp() == "000000" ? "111111" : "000000");
  tap("Canvas/otpPanel/VerifyButton");
  ASSERT_TRUE(phone->runUntil([&] { return text("Canvas/otpPanel/Message") == "Invalid Otp"; }));
  restart();
  expectSignedOutStart();

  // The number again, up to the code (through the profile while no code was right).
  const auto toTheCode = [&] {
    type("Canvas/SignupPanel/MobileNumber", "9000000104");
    tap("Canvas/SignupPanel/SendButton");
    ASSERT_TRUE(phone->runUntil([&] { return shown("Canvas/otpPanel") || shown("Canvas/ResetPanel"); }));
    if (shown("Canvas/ResetPanel")) {
      type("Canvas/ResetPanel/ProfileName", "Asha");
      type("Canvas/ResetPanel/RefferalCode", "LUDO2024");
      tap("Canvas/ResetPanel/ContinueButton");
    }
    ASSERT_TRUE(phone->runUntil([&] { return shown("Canvas/otpPanel"); }));
  };
  // A resend, then a restart.
  toTheCode();
  phone->runFrames(31 * 60);
  tap("Canvas/otpPanel/ResendButton");
  ASSERT_TRUE(phone->runUntil([&] { return text("Canvas/otpPanel/Message") == "A new code was sent"; }));
  restart();
  expectSignedOutStart();

  toTheCode();
  type("Canvas/otpPanel/Otp", lastOtp());
  tap("Canvas/otpPanel/VerifyButton");
  ASSERT_TRUE(phone->runUntil([&] { return phone->device->scenes().activeScene() == "MenuScene"; }));
  phone->runFrames(3);
  const std::string balance = text("Canvas/TopBar/Coins/CoinsText");
  restart();
  ASSERT_EQ(phone->device->scenes().activeScene(), "MenuScene");  // no phone entry on the way
  EXPECT_TRUE(signedIn());
  EXPECT_EQ(text("Canvas/TopBar/PlayerName"), "Asha");
  EXPECT_EQ(text("Canvas/TopBar/Coins/CoinsText"), balance);

  tap("Canvas/Links/LogOutButton");
  phone->runFrames(20);
  tap("Canvas/LogoutMenu/Panel/YesButton");
  ASSERT_TRUE(phone->runUntil([&] { return phone->device->scenes().activeScene() == "LoginSplash"; }));
  restart();
  expectSignedOutStart();
  EXPECT_FALSE(phone->device->credentials().has("UK"));
}

// With the game's own server the code arrives on screen as a phone shows a
// text; with another server it is only read (for the walker), never shown.
// A message already in the outbox at start is not shown, nor one sent to
// another player's number (who signs up on the same server at the same time).
TEST_F(LoginSplash, ACodeTheServerSendsShowsAsATextOnlyWithTheGamesOwnServer) {
  if (!phone) GTEST_SKIP();
  const std::filesystem::path outbox = server->dataDir() / "outbox";
  upToTheCode("9000000105", "Asha");  // a first code, there before the notifier
  for (const auto banner : {LocalCodeNotifier::Banner::Hidden, LocalCodeNotifier::Banner::Shown}) {
    const bool shownBanner = banner == LocalCodeNotifier::Banner::Shown;
    SCOPED_TRACE(shownBanner ? "the game's own server" : "another server");
    LocalCodeNotifier* notifier = nullptr;
    {
      engine::Device::Scope scope(*phone->device);
      engine::Device& device = *phone->device;
      notifier = LocalCodeNotifier::install(outbox, banner, [&device] { return device.prefs().getString("Mob", ""); });
    }
    phone->runFrames(30);
    EXPECT_EQ(notifier->lastCode(), "");
    EXPECT_FALSE(shown("LocalCodeNotification/Banner"));
    const std::string before = lastOtp();
    phone->runFrames(31 * 60);  // the resend button shows after the countdown
    tap("Canvas/otpPanel/ResendButton");
    ASSERT_TRUE(phone->runUntil([&] { return lastOtp() != before && notifier->lastCode() == lastOtp(); }));
    EXPECT_EQ(shown("LocalCodeNotification/Banner"), shownBanner);
    if (shownBanner) { EXPECT_EQ(text("LocalCodeNotification/Banner/Text"), "Your Ludo code is " + lastOtp()); }
    const std::string ours = lastOtp();
    {
      std::ofstream other(outbox / "otp-9999999999999999-1-1.txt");
      other << "To: 9000000999\nSubject: Your Ludo code\n\nYour Ludo code is 424242. It expires in 5 minutes.\n";
    }
    phone->runFrames(60);
    EXPECT_EQ(notifier->lastCode(), ours) << "another number's code is not ours";
    std::filesystem::remove(outbox / "otp-9999999999999999-1-1.txt");
    if (!shownBanner) {
      engine::Device::Scope scope(*phone->device);
      engine::Object::destroy(&notifier->gameObject());
      phone->runFrames(2);
      continue;
    }
    // Signed in with it, the code has done its work: the banner does not stay over the menu.
    type("Canvas/otpPanel/Otp", lastOtp());
    tap("Canvas/otpPanel/VerifyButton");
    ASSERT_TRUE(phone->runUntil([&] { return phone->device->scenes().activeScene() == "MenuScene"; }));
    phone->runFrames(3);
    EXPECT_FALSE(shown("LocalCodeNotification/Banner"));
    return;
  }
}

// Every field of the login panels, typed badly: the panel's message, nothing
// sent (no panel change) and nothing stored. The field itself drops control
// characters below a space and bytes that are not UTF-8, and cuts at its length.
TEST_F(LoginSplash, BadInputInEveryFieldGetsThePanelsMessageAndStoresNothing) {
  if (!phone) GTEST_SKIP();
  auto& prefs = phone->device->prefs();
  struct Typed {
    std::string text, message;
  };
  const std::string invalidNumber = "Please Enter Valid Mobile Number";
  const Typed numbers[] = {
      {"", "Mobile Number Can't be Blank"},
      {"\xff\xfe", "Mobile Number Can't be Blank"},  // not UTF-8: nothing left
      {"   ", "Mobile Number Can't be Blank"},       // the field keeps digits and a leading '+' only
      {"+", invalidNumber},
      {"12345", invalidNumber},
      {"12345678901234567890", invalidNumber},  // cut at 16 digits, still too many
      {"98x76", invalidNumber},                 // the letter goes, four digits stay
      {"98\x7f"
       "765",
       invalidNumber},                                                                       // and a control character
      {"\xd9\xa9\xd9\xa8\xd9\xa7\xd9\xa6\xd9\xa5\xd9\xa4", "Mobile Number Can't be Blank"},  // digits of another script
  };
  for (const Typed& t : numbers) {
    type("Canvas/SignupPanel/MobileNumber", t.text);
    tap("Canvas/SignupPanel/SendButton");
    EXPECT_EQ(text("Canvas/SignupPanel/Message"), t.message) << t.text;
    EXPECT_TRUE(shown("Canvas/SignupPanel")) << t.text;
    EXPECT_FALSE(shown("Canvas/splashCanvas")) << t.text;
    EXPECT_FALSE(prefs.hasKey("Mob")) << t.text;
  }

  const std::string number = "9000000103";
  type("Canvas/SignupPanel/MobileNumber", number);
  tap("Canvas/SignupPanel/SendButton");
  ASSERT_TRUE(phone->runUntil([&] { return shown("Canvas/ResetPanel"); }));
  struct Profile {
    std::string number, name, code, message;
  };
  const std::string name = "Asha", code = "LUDO2024";
  const Profile profiles[] = {
      {number, "", code, "Profile Name Can't be Blank"},
      {number, "\xff\xfe", code, "Profile Name Can't be Blank"},
      {number, name, "", "Refferal Code Can't be Blank"},
      {number, name, "\x01-!", "Refferal Code Can't be Blank"},  // letters and digits only: nothing left
      {number, "   ", code, "Name is too short"},
      {number,
       "Asha\x7f"
       "x",
       code, "Name has characters that can't be used"},
      {number, "Asha\xc2\x85", code, "Name has characters that can't be used"},  // a C1 control
      {"", name, code, invalidNumber},
      {"12ab5", name, code, invalidNumber},
  };
  for (const Profile& p : profiles) {
    type("Canvas/ResetPanel/ProfileMobileNumber", p.number);
    type("Canvas/ResetPanel/ProfileName", p.name);
    type("Canvas/ResetPanel/RefferalCode", p.code);
    tap("Canvas/ResetPanel/ContinueButton");
    EXPECT_EQ(text("Canvas/ResetPanel/Message"), p.message) << p.number << " / " << p.name << " / " << p.code;
    EXPECT_TRUE(shown("Canvas/ResetPanel"));
    EXPECT_FALSE(shown("Canvas/otpPanel"));
    EXPECT_EQ(prefs.getString("Mob", ""), number);
  }
  // A name at the field's length is a name.
  type("Canvas/ResetPanel/ProfileMobileNumber", number);
  type("Canvas/ResetPanel/ProfileName", std::string(40, 'a'));
  EXPECT_EQ(find("Canvas/ResetPanel/ProfileName")->getComponent<engine::InputField>()->text(), std::string(24, 'a'));
  type("Canvas/ResetPanel/RefferalCode", code);
  tap("Canvas/ResetPanel/ContinueButton");
  ASSERT_TRUE(phone->runUntil([&] { return shown("Canvas/otpPanel"); }));

  const Typed codes[] = {
      {"", "Otp Can't be Blank"},
      {"\x01\x02", "Otp Can't be Blank"},
      {"-", "Invalid Otp"},
      {"12", "Invalid Otp"},
      {"-1234", "Invalid Otp"},
      {"12\xc2\x85"
       "34",
       "Invalid Otp"},  // the field keeps digits only: "1234", a code the server refuses
  };
  for (const Typed& t : codes) {
    type("Canvas/otpPanel/Otp", t.text);
    tap("Canvas/otpPanel/VerifyButton");
    ASSERT_TRUE(phone->runUntil([&] { return text("Canvas/otpPanel/Message") == t.message; })) << t.text;
    EXPECT_TRUE(shown("Canvas/otpPanel"));
    EXPECT_FALSE(signedIn()) << t.text;
    EXPECT_FALSE(prefs.hasKey("Auth")) << t.text;
  }
  type("Canvas/otpPanel/Otp", lastOtp());
  tap("Canvas/otpPanel/VerifyButton");
  ASSERT_TRUE(phone->runUntil([&] { return phone->device->scenes().activeScene() == "MenuScene"; }));
  phone->runFrames(3);
  EXPECT_TRUE(signedIn());
  EXPECT_EQ(text("Canvas/TopBar/PlayerName"), std::string(11, 'a') + "...");  // one line above the coins
  EXPECT_EQ(GameManager::Instance().nameMy, std::string(24, 'a'));
}

// The menu's coins follow the server's balance as each answer moves it: the
// entry fee of a table and then its prize show the moment they arrive.
TEST_F(LoginSplash, TheMenusCoinsFollowTheEntryFeeAndThePrizeAsTheyArrive) {
  if (!phone) GTEST_SKIP();
  upToTheCode("9000000107", "Asha");
  type("Canvas/otpPanel/Otp", lastOtp());
  tap("Canvas/otpPanel/VerifyButton");
  ASSERT_TRUE(phone->runUntil([&] { return phone->device->scenes().activeScene() == "MenuScene"; }));
  phone->runFrames(3);
  EXPECT_EQ(text("Canvas/TopBar/Coins/CoinsText"), "1000");
  APIManager* rest = APIManager::instance();
  ASSERT_NE(rest, nullptr);
  ASSERT_TRUE(phone->runUntil([&] { return !rest->twoPlayerBetting.empty(); }));  // the menu asked on its start
  const Betting table = rest->twoPlayerBetting.front();
  GameManager& session = GameManager::Instance();

  struct Step {
    const char* what;
    std::function<void()> send;
    int balance;
  };
  const Step steps[] = {
      {"the entry fee", [&] { rest->DeductCoins(table.bettingValue, table.id); }, 1000 - table.bettingValue},
      {"the prize", [&] { rest->UpdatePlayerStats(table.id, 1); }, 1000 - table.bettingValue + table.winningAmount},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.send();
    ASSERT_TRUE(phone->runUntil([&] { return session.coinsCount == step.balance; }));
    phone->runFrames(1);  // the frame after the answer shows it, and it stays
    EXPECT_EQ(text("Canvas/TopBar/Coins/CoinsText"), std::to_string(step.balance));
    EXPECT_EQ(session.coinsCount, step.balance);
  }
}

// The shop pays from the balance the menu shows, the server's: a fresh
// player's 1000 buy a pack of 500 (the menu then shows 500, on the server
// too), a second pack of 1000 shows the not-enough-coins dialog.
TEST_F(LoginSplash, TheShopPaysFromTheServersBalanceThatTheMenuShows) {
  if (!phone) GTEST_SKIP();
  upToTheCode("9000000109", "Asha");
  type("Canvas/otpPanel/Otp", lastOtp());
  tap("Canvas/otpPanel/VerifyButton");
  ASSERT_TRUE(phone->runUntil([&] { return phone->device->scenes().activeScene() == "MenuScene"; }));
  phone->runFrames(3);
  EXPECT_EQ(text("Canvas/TopBar/Coins/CoinsText"), "1000");
  tap("Canvas/menuCanvas/ShopButton");
  phone->runFrames(30);
  const std::string card = "Canvas/storeCanvas/Panel/ChatsPage/List/";
  engine::Object* list = find("Canvas/storeCanvas/Panel/ChatsPage/List");
  ASSERT_NE(list, nullptr);
  const auto buy = [&](size_t pack) {
    engine::Object* button = list->child(pack)->findChild("BuyButton");
    phone->device->input().click(button->position());
    phone->runFrames(3);
    return button->findChild("Text");
  };
  engine::Object* first = buy(0);  // 500
  ASSERT_TRUE(phone->runUntil([&] { return first->getComponent<engine::Text>()->text == "Owned"; }));
  phone->runFrames(1);
  EXPECT_EQ(text("Canvas/TopBar/Coins/CoinsText"), "500");
  buy(1);  // 1000: too dear now
  phone->runFrames(20);
  EXPECT_TRUE(shown("Canvas/dialog"));
  EXPECT_EQ(text("Canvas/TopBar/Coins/CoinsText"), "500");
  // The server agrees: the next start shows the same balance.
  restart();
  phone->runFrames(10);
  EXPECT_EQ(text("Canvas/TopBar/Coins/CoinsText"), "500");
}

}  // namespace
}  // namespace ludo
