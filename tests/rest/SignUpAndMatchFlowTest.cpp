// The REST component against a real ludo-server over HTTPS: phone sign-up
// with the one-time password from the server's outbox, the profile fetch, the
// tables, the entry fee and the result; and what must never leave the
// protected store.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/GameManager.h"
#include "core/MyPlayerData.h"
#include "engine/CredentialStore.h"
#include "engine/Device.h"
#include "engine/Prefs.h"
#include "rest/RestClient.h"
#include "rest/RestStore.h"
#include "tests/accounts/support/ServerPhoneTest.h"
#include "tests/rest/support/LoginScreen.h"

namespace ludo {
namespace {

using testing::LoginScreen;
using testing::ServerPhoneTest;

// Reads in binary mode so that the bytes searched are exactly those on disk. A file that can't be
// opened gives empty text.
std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class SignUpFlow : public ServerPhoneTest {
 protected:
  void SetUp() override {
    ServerPhoneTest::SetUp();
    // Without a phone from the base set-up there is no device to build a screen on, so api stays
    // null.
    if (!phone) return;
    // An empty scene is enough: the tests only ask which scene is active, so the real menu needn't
    // be built.
    phone->device->scenes().registerScene("MenuScene", [] {});
    screen = std::make_unique<LoginScreen>();
    api = screen->api;
  }
  void TearDown() override {
    // The reverse of SetUp: the screen goes first, before the base takes down the phone it was
    // built on.
    screen.reset();
    ServerPhoneTest::TearDown();
  }

  bool shown(engine::Object* object) const { return object->activeSelf(); }

  // Phone entry, profile and one-time password for a new number; ends in the menu.
  void signUp(const std::string& number, const std::string& name) {
    // Each button press starts a request whose answer arrives only while frames run, so each step
    // waits for its panel before it fills in the next one. A failed ASSERT leaves this helper, not
    // the calling test.
    api->_mobileNumber->setText(number);
    api->OnRegisterBtnClick();
    ASSERT_TRUE(phone->runUntil([&] { return shown(api->ResetPanel); }));
    api->_profileName->setText(name);
    api->_refferalCode->setText("LUDO2024");
    api->OnResetPanelBtnClick();
    ASSERT_TRUE(phone->runUntil([&] { return shown(api->otpPanel); }));
    // The code is kept in the fixture because the secrets test later searches the log and the
    // files for it.
    otp = lastOtp();
    ASSERT_FALSE(otp.empty());
    api->Otp->setText(otp);
    api->OtpVerify();
    ASSERT_TRUE(phone->runUntil([&] { return phone->device->scenes().activeScene() == "MenuScene"; }));
  }

  std::unique_ptr<LoginScreen> screen;
  // Borrowed from the screen, and valid only as long as the screen is.
  APIManager* api = nullptr;
  std::string otp;
};

TEST_F(SignUpFlow, ANewNumberGoesThroughProfileAndCodeToTheMenuWithItsBalance) {
  engine::Prefs& prefs = phone->device->prefs();
  engine::CredentialStore& credentials = phone->device->credentials();

  api->_mobileNumber->setText("9876543210");
  api->OnRegisterBtnClick();
  // Checked before any frame has run: the press itself puts up the splash and hides the sign-up
  // panel, and the answer takes the splash down again.
  EXPECT_TRUE(shown(api->splashCanvas));
  EXPECT_FALSE(shown(api->SignupPanel));
  ASSERT_TRUE(phone->runUntil([&] { return shown(api->ResetPanel); }));
  EXPECT_FALSE(shown(api->splashCanvas));
  EXPECT_EQ(api->_profileMobileNumber->text(), "9876543210");  // prefilled
  EXPECT_EQ(api->_mobileNumber->text(), "");
  EXPECT_EQ(prefs.getString("Mob"), "9876543210");
  EXPECT_EQ(api->numberText->text, "9876543210");
  // The user key belongs in the credential store, so its absence from the preferences is checked
  // along with its presence there.
  EXPECT_TRUE(credentials.has("UK"));
  EXPECT_FALSE(prefs.hasKey("UK"));

  api->_profileName->setText("Asha");
  api->_refferalCode->setText("LUDO2024");
  api->OnResetPanelBtnClick();
  ASSERT_TRUE(phone->runUntil([&] { return shown(api->otpPanel); }));
  EXPECT_FALSE(shown(api->ResetPanel));

  otp = lastOtp();
  api->Otp->setText(otp);
  api->OtpVerify();
  ASSERT_TRUE(phone->runUntil([&] { return phone->device->scenes().activeScene() == "MenuScene"; }));

  GameManager& session = GameManager::Instance();
  EXPECT_EQ(session.MyPlayerName, "Asha");
  EXPECT_EQ(session.nameMy, "Asha");
  EXPECT_EQ(session.coinsCount, 1000);  // the server's starting balance
  EXPECT_EQ(prefs.getString("CoinUpdate"), "1000");
  EXPECT_FALSE(prefs.getString("RefferalCode").empty());
  EXPECT_EQ(prefs.getInt(":HasLoggedInPrecious:"), 1);
  ASSERT_TRUE(credentials.has("Auth"));
  // "Auth" is the token type, a space and the token joined together, the form that an
  // Authorization header takes.
  EXPECT_EQ(*credentials.get("Auth"), *credentials.get("TokenType") + " " + *credentials.get("Token"));
  EXPECT_FALSE(credentials.getOr("RToken", "").empty());
  EXPECT_FALSE(shown(api->splashCanvas));
  EXPECT_FALSE(shown(api->SignupPanel));
}

TEST_F(SignUpFlow, AKnownNumberGoesStraightToTheCodeAndAWrongCodeIsRefused) {
  signUp("9000000001", "Ravi");
  int coins = GameManager::Instance().coinsCount;
  // Dropping the first login's token makes the second login start without it.
  phone->device->credentials().remove("Auth");

  api->_mobileNumber->setText("9000000001");
  api->OnRegisterBtnClick();
  ASSERT_TRUE(phone->runUntil([&] { return shown(api->otpPanel); }));
  EXPECT_FALSE(shown(api->ResetPanel));
  EXPECT_NEAR(api->timeLeft, 30.0f, 0.05f);  // reset by the answer, at most a frame ago

  std::string right = lastOtp();
  // The wrong code must never happen to be the right one, so "111111" stands in when the server
  // has drawn "000000".
  api->Otp->setText(right == "000000" ? "111111" : "000000");
  api->OtpVerify();
  ASSERT_TRUE(phone->runUntil([&] { return api->errorMsg2->text == "Invalid Otp"; }));
  EXPECT_EQ(GameManager::Instance().coinsCount, coins);
}

TEST_F(SignUpFlow, AnUnknownReferralCodeIsShownOnTheProfilePanel) {
  api->_mobileNumber->setText("9000000002");
  api->OnRegisterBtnClick();
  ASSERT_TRUE(phone->runUntil([&] { return shown(api->ResetPanel); }));
  api->_profileName->setText("Chen");
  api->_refferalCode->setText("NOSUCHCODE");
  api->OnResetPanelBtnClick();
  // The profile step is refused, so the message appears on its own panel and the code panel never
  // opens.
  ASSERT_TRUE(phone->runUntil([&] { return api->errorMsg3->text == "Invalid refer code"; }));
  EXPECT_FALSE(shown(api->otpPanel));
}

TEST_F(SignUpFlow, TablesFeeAndResultMoveTheBalanceTheServerKeeps) {
  signUp("9000000003", "Dev");
  GameManager& session = GameManager::Instance();
  engine::Prefs& prefs = phone->device->prefs();

  api->Betting();
  // Loading the tables also chooses one: the first two-player table becomes the current one, and
  // the session takes its fee and payout.
  ASSERT_TRUE(phone->runUntil([&] { return !api->twoPlayerBetting.empty(); }));
  EXPECT_FALSE(api->fourPlayerBetting.empty());
  ASSERT_TRUE(session.currentBetting);
  // A copy, so that the sums below keep using the same table whatever the session does later.
  const Betting table = *session.currentBetting;
  EXPECT_EQ(table, api->twoPlayerBetting.front());
  EXPECT_EQ(session.currentBetAmount, table.bettingValue);
  EXPECT_EQ(session.payoutCoins, table.winningAmount);

  api->DeductCoins(session.currentBetAmount, table.id);
  // With a fee of 50 and a win of 90, the balance would go from 1000 to 950 here and to 1040 after
  // the result.
  ASSERT_TRUE(phone->runUntil([&] { return session.coinsCount == 1000 - table.bettingValue; }));
  for (const auto& key : RestStore::kOpponentName) EXPECT_TRUE(prefs.hasKey(key)) << key;

  // The 1 is sent as GameStats and counts as a win: the winning amount is credited, and the
  // statistics below show one game won.
  api->UpdatePlayerStats(table.id, 1);
  ASSERT_TRUE(phone->runUntil([&] { return session.coinsCount == 1000 - table.bettingValue + table.winningAmount; }));
  EXPECT_EQ(prefs.getString("CoinUpdate"), std::to_string(session.coinsCount));
  EXPECT_EQ(api->updatestate,
            RestClient::gameApi("Ludo/UpdatePlayerStats?GameMode=" + std::to_string(table.id) + "&GameStats=1"));

  api->PlayerStats();
  // The panel and the name are there at once, while the number of wins has to wait for the
  // server's answer.
  EXPECT_TRUE(shown(api->playerStatsPanel));
  EXPECT_EQ(api->playerNameTxt->text, "Dev");
  ASSERT_TRUE(phone->runUntil([&] { return api->gamesWonTxt->text == "1"; }));
}

TEST_F(SignUpFlow, NoSecretReachesTheLogOrThePreferenceFile) {
  signUp("9000000004", "Esha");
  // An e-mail account too, so a password and a session ticket were in play.
  bool registered = false;
  // Either callback ends the wait. What matters is that the password has been through the client,
  // not whether the account was made.
  phone->accounts->registerUser(
      "esha@example.com", "hunter22", [&](const platform::LoginResult&) { registered = true; },
      [&](const platform::AccountError&) { registered = true; });
  ASSERT_TRUE(phone->runUntil([&] { return registered; }));
  api->DeductCoins(100, 1);
  phone->settle();
  // The preferences are saved first so that the file read below holds the values of this run.
  ASSERT_EQ(phone->device->prefs().save() == engine::SaveResult::Failed, false);

  engine::CredentialStore& credentials = phone->device->credentials();
  std::vector<std::string> secrets = {otp, "hunter22"};
  for (const char* key : {"UK", "Token", "RToken", "Auth"}) {
    ASSERT_TRUE(credentials.has(key)) << key;
    secrets.push_back(*credentials.get(key));
  }
  std::string prefsFile = readFile(phone->device->prefs().file());
  ASSERT_FALSE(prefsFile.empty());
  std::vector<std::string> lines = phone->device->log().lines();
  ASSERT_FALSE(lines.empty());
  for (const std::string& secret : secrets) {
    // The length check keeps the search meaningful: an empty secret would be found in any text,
    // and a very short one could match by chance. Six characters still lets the one-time code
    // through.
    ASSERT_GE(secret.size(), 6u);
    EXPECT_EQ(prefsFile.find(secret), std::string::npos) << "a secret is in the preference file";
    for (const std::string& line : lines) EXPECT_EQ(line.find(secret), std::string::npos) << line;
  }
  // The credential file holds them encrypted.
  std::string sealed = readFile(credentials.file());
  for (const std::string& secret : secrets) EXPECT_EQ(sealed.find(secret), std::string::npos);
}

}  // namespace
}  // namespace ludo
