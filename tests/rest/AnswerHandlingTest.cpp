// The REST component's reading of answers, against a scripted HTTPS server on
// loopback: row markers, numbers that aren't whole, HTTP errors with a body,
// the headers it sends, the retry panel, the version check, the message
// clearing and the one-time password countdown.
#include <gtest/gtest.h>

#include <map>
#include <mutex>

#include "core/GameManager.h"
#include "engine/CredentialStore.h"
#include "engine/Device.h"
#include "engine/Prefs.h"
#include "rest/RestStore.h"
#include "tests/accounts/support/ClientDevice.h"
#include "tests/platform/http/support/LocalCertificate.h"
#include "tests/platform/http/support/TestHttpsServer.h"
#include "tests/rest/support/LoginScreen.h"

namespace ludo {
namespace {

using testing::ClientDevice;
using testing::LoginScreen;
using testing::ScriptedAnswer;
using testing::SeenRequest;
using testing::TestHttpsServer;

// Answers by endpoint path (without the query); tests change them as they go.
class ScriptedBackend {
 public:
  // Takes the same lock as answer(), so a test can swap an answer while the server is asking for
  // one. The new answer replaces the earlier one for that path and holds for later requests until
  // it is set again.
  void set(const std::string& path, ScriptedAnswer answer) {
    std::lock_guard lock(mutex_);
    answers_[path] = std::move(answer);
  }
  ScriptedAnswer answer(const SeenRequest& request) {
    // Without a query, find gives npos and substr keeps the whole target. With one,
    // "/api/Ludo/DetectUserCoin?GameMode=3" is looked up as "/api/Ludo/DetectUserCoin".
    std::string path = request.target.substr(0, request.target.find('?'));
    std::lock_guard lock(mutex_);
    auto it = answers_.find(path);
    // The answer is copied out while the lock is held, so a later set() can't change it under the
    // caller. A path no test has scripted gets a 404 with an empty object.
    return it == answers_.end() ? ScriptedAnswer{404, "{}"} : it->second;
  }

 private:
  std::mutex mutex_;
  std::map<std::string, ScriptedAnswer> answers_;
};

// Gives each test its own HTTPS server, client device and, once open() is called, login screen.
// The order matters: the server needs the certificate files, the device needs the server's URL,
// and the screen is created last and destroyed first.
class AnswerHandling : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(cert.ok());
    // The handler keeps a pointer to the fixture and reads backend, which is declared before
    // server and so is destroyed after it.
    server = std::make_unique<TestHttpsServer>(cert.certificateFile(), cert.privateKeyFile(),
                                               [this](const SeenRequest& r) { return backend.answer(r); });
    phone = std::make_unique<ClientDevice>(server->url(""), cert.certificateFile());
    // The loader does nothing; registering the name lets tests watch activeScene() to see whether
    // a profile answer led on to the menu.
    phone->device->scenes().registerScene("MenuScene", [] {});
  }
  void TearDown() override {
    // Takes things down in the reverse order of their creation. Tests that loop have already reset
    // the screen, and resetting an empty unique_ptr does nothing.
    screen.reset();
    phone.reset();
    server.reset();
  }

  APIManager& open(const char* appVersion = "1") {
    // The new screen is built before the assignment destroys the old one, so calling this twice in
    // a row makes two overlap for a moment. Loops therefore reset screen and run a frame before
    // they open the next one.
    screen = std::make_unique<LoginScreen>(appVersion);
    EXPECT_EQ(APIManager::instance(), screen->api) << "an earlier screen is still alive";
    return *screen->api;
  }
  // Counts requests since the server started whose target begins with the path, so a query such as
  // "?GameMode=3" doesn't matter. The count isn't cleared within a test; callers that wait
  // repeatedly pass a running total.
  size_t requestsTo(const std::string& path) const {
    size_t n = 0;
    for (const auto& r : server->seen())
      if (r.target.rfind("/api/" + path, 0) == 0) ++n;
    return n;
  }
  // Waits until `count` requests reached `path` and their answers were handled.
  void awaitRequests(const std::string& path, size_t count) {
    // A request shows up in seen() before its answer has been handled, so settle() has to follow
    // before a test looks at the results. A timeout here ends only this helper, and the calling
    // test goes on.
    ASSERT_TRUE(phone->runUntil([&] { return requestsTo(path) >= count; }));
    phone->settle();
  }

  testing::LocalCertificate cert;
  ScriptedBackend backend;
  std::unique_ptr<TestHttpsServer> server;
  std::unique_ptr<ClientDevice> phone;
  std::unique_ptr<LoginScreen> screen;
};

// The balance goes in without quotes, so a test can make it a whole or a fractional JSON number;
// the marker is placed inside quotes.
const char* kProfileRow = R"({"name":"Asha","coins":%s,"winammont":7,"totalearning":40,"two_player_count":2,
    "four_player_count":1,"game_played_count":9,"refcode":"R1","status":"%s"})";

std::string profile(const std::string& coins, const std::string& status) {
  char row[512];
  // snprintf cuts the text at the buffer's size, so a much longer balance or marker would give
  // broken JSON rather than an overflow.
  std::snprintf(row, sizeof row, kProfileRow, coins.c_str(), status.c_str());
  return std::string(R"({"result_push":[)") + row + "]}";
}

TEST_F(AnswerHandling, SendsGameRequestsWithJsonContentTypeAndTheStoredAuthorizationAsItIs) {
  APIManager& api = open();
  backend.set("/api/Ludo/GetUserData", {200, profile("1", "TRUE")});
  api.OnPlayerProfileData();
  awaitRequests("Ludo/GetUserData", 1);
  (void)phone->device->credentials().set("Auth", "Bearer abc.def");
  api.OnPlayerProfileData();
  awaitRequests("Ludo/GetUserData", 2);
  backend.set("/api/Ludo/GetTableBet", {200, R"({"result_push":[]})"});
  api.Betting();
  awaitRequests("Ludo/GetTableBet", 1);

  auto seen = server->seen();
  // An assertion rather than an expectation, because the lines below index three entries and would
  // read past the end if fewer had arrived.
  ASSERT_EQ(seen.size(), 3u);
  // Nothing stored: the header goes out empty.
  EXPECT_TRUE(seen[0].hasHeader("Authorization"));
  EXPECT_EQ(seen[0].header("Authorization"), "");
  EXPECT_EQ(seen[0].header("Content-Type"), "application/json");
  EXPECT_EQ(seen[0].method, "GET");
  EXPECT_EQ(seen[1].header("Authorization"), "Bearer abc.def");
  // The table request carries no Authorization at all.
  EXPECT_FALSE(seen[2].hasHeader("Authorization"));
  EXPECT_EQ(seen[2].header("Content-Type"), "application/json");
}

TEST_F(AnswerHandling, CountsProfileRowsOnlyWithTheExactUpperCaseMarker) {
  APIManager& api = open();
  GameManager& session = GameManager::Instance();
  // A starting balance that no answer contains: if it is still 5 afterwards, the row was ignored.
  session.coinsCount = 5;
  size_t sent = 0;
  // Wrong case and a trailing space both fail the match, and the answer is then dropped without
  // moving to the menu. The entry fee answer follows another rule and counts "True".
  for (const char* marker : {"true", "True", "TRUE "}) {
    backend.set("/api/Ludo/GetUserData", {200, profile("120", marker)});
    api.OnPlayerProfileData();
    awaitRequests("Ludo/GetUserData", ++sent);
    EXPECT_EQ(session.coinsCount, 5) << marker;
    EXPECT_NE(phone->device->scenes().activeScene(), "MenuScene") << marker;
  }
  backend.set("/api/Ludo/GetUserData", {200, profile("120", "TRUE")});
  api.OnPlayerProfileData();
  // Here the scene change is the sign that the row counted, so the test waits for it before
  // checking the values taken from the same row.
  ASSERT_TRUE(phone->runUntil([&] { return phone->device->scenes().activeScene() == "MenuScene"; }));
  EXPECT_EQ(session.coinsCount, 120);
  EXPECT_EQ(session.winAmount, 7);
  EXPECT_EQ(phone->device->prefs().getString("RefferalCode"), "R1");
  EXPECT_EQ(screen->api->gamesWonTxt->text, "9");
  EXPECT_EQ(screen->api->totalEarn->text, "40");
}

TEST_F(AnswerHandling, StopsTheProfileAnswerAtABalanceThatIsNotWhole) {
  APIManager& api = open();
  GameManager& session = GameManager::Instance();
  session.coinsCount = 5;
  // The row is applied field by field: the referral code is stored first, then 120.5 can't become
  // an int and the rest is left undone. Hence "R1" is kept while the balance stays 5 and
  // "CoinUpdate" isn't written.
  backend.set("/api/Ludo/GetUserData", {200, profile("120.5", "TRUE")});
  api.OnPlayerProfileData();
  awaitRequests("Ludo/GetUserData", 1);
  EXPECT_EQ(session.coinsCount, 5);
  EXPECT_EQ(phone->device->prefs().getString("RefferalCode"), "R1");  // applied before the balance
  EXPECT_FALSE(phone->device->prefs().hasKey("CoinUpdate"));
  EXPECT_FALSE(screen->api->Retry->activeSelf());  // nothing is shown for an unreadable answer
}

TEST_F(AnswerHandling, TreatsAnErrorStatusWithAJsonBodyAsAFailureAndOffersARetry) {
  APIManager& api = open();
  GameManager& session = GameManager::Instance();
  session.coinsCount = 5;
  // The body is a complete, countable profile, so a balance that stays at 5 shows that the status
  // code alone decides the failure.
  backend.set("/api/Ludo/GetUserData", {500, profile("120", "TRUE")});
  api.OnPlayerProfileData();
  awaitRequests("Ludo/GetUserData", 1);
  EXPECT_EQ(session.coinsCount, 5);
  EXPECT_TRUE(api.Retry->activeSelf());

  // A press runs exactly one new attempt, hides the panel and shows the loading screen.
  api.RetryButton->onClick.invoke();
  EXPECT_FALSE(api.Retry->activeSelf());
  EXPECT_TRUE(api.splashCanvas->activeSelf());
  awaitRequests("Ludo/GetUserData", 2);
  EXPECT_TRUE(api.Retry->activeSelf());  // failed again: set up afresh
  api.RetryButton->onClick.invoke();
  awaitRequests("Ludo/GetUserData", 3);
  // An exact count, because awaitRequests accepts more than it asks for. If the second failure had
  // added a second listener to the button instead of replacing the first, the second press would
  // have sent two requests and made the total four.
  EXPECT_EQ(requestsTo("Ludo/GetUserData"), 3u);

  backend.set("/api/Ludo/GetUserData", {200, profile("120", "TRUE")});
  api.RetryButton->onClick.invoke();
  ASSERT_TRUE(phone->runUntil([&] { return session.coinsCount == 120; }));
  EXPECT_EQ(requestsTo("Ludo/GetUserData"), 4u);
}

TEST_F(AnswerHandling, RetriesAFailedResultWithItsOwnTableAndOutcome) {
  APIManager& api = open();
  // A failure whose body isn't JSON still has to bring up the retry panel.
  backend.set("/api/Ludo/UpdatePlayerStats", {502, "bad gateway", "text/plain"});
  api.UpdatePlayerStats(7, 1);
  awaitRequests("Ludo/UpdatePlayerStats", 1);
  ASSERT_TRUE(api.Retry->activeSelf());
  backend.set(
      "/api/Ludo/UpdatePlayerStats",
      {200,
       R"({"result_push":[{"coins":300,"winammont":20,"two_player_count":1,"game_played_count":4,"status":"TRUE"}]})"});
  api.RetryButton->onClick.invoke();
  awaitRequests("Ludo/UpdatePlayerStats", 2);
  // The retry has to repeat the arguments of the failed call: 7 went out as GameMode and 1 as
  // GameStats, and both must be in the last request.
  EXPECT_EQ(server->seen().back().target, "/api/Ludo/UpdatePlayerStats?GameMode=7&GameStats=1");
  EXPECT_EQ(GameManager::Instance().coinsCount, 300);
  EXPECT_EQ(phone->device->prefs().getString("CoinUpdate"), "300");
  EXPECT_EQ(api.gamesWonTxt->text, "4");
}

// Only the exact marker "True" counts here, so "TRUE" leaves the balance at 5. In a counted row, a
// balance that doesn't fit an int becomes 0: 120.5 has a fraction and 1e12 is beyond the range.
// The profile answer instead keeps the old balance in that case.
TEST_F(AnswerHandling, TakesTheEntryFeeBalanceOnlyFromRowsMarkedTrueAndZeroWhenNotWhole) {
  APIManager& api = open();
  GameManager& session = GameManager::Instance();
  struct Case {
    const char* balance;
    const char* status;
    int expected;
  };
  const Case cases[] = {
      {"120", "TRUE", 5}, {"120", "true", 5}, {"120", "True", 120}, {"120.5", "True", 0}, {"1e12", "True", 0}};
  size_t sent = 0;
  for (const Case& c : cases) {
    // Set again for each row, since an earlier case may have changed it to 120 or 0.
    session.coinsCount = 5;
    backend.set("/api/Ludo/DetectUserCoin",
                {200, std::string(R"({"result_push":[{"current_coin_balance":)") + c.balance + R"(,"status":")" +
                          c.status + R"(","name":"A","name2":"B","name3":"C"}]})"});
    api.DeductCoins(100, 3);
    awaitRequests("Ludo/DetectUserCoin", ++sent);
    EXPECT_EQ(session.coinsCount, c.expected) << c.balance << " " << c.status;
  }
  // The second argument of DeductCoins goes out as GameMode; the first, 100, isn't part of the
  // target.
  EXPECT_EQ(server->seen().back().target, "/api/Ludo/DetectUserCoin?GameMode=3");
  // The stored names count from 0, so "name3" ends up under "OpponentName2".
  EXPECT_EQ(phone->device->prefs().getString("OpponentName2"), "C");
}

TEST_F(AnswerHandling, LetsTheLastCountedRowWin) {
  APIManager& api = open();
  // Rows are applied in order and each counted one overwrites the last: 10 and "A" give way to 20
  // and "B". The third row is marked "False" and changes neither.
  backend.set("/api/Ludo/DetectUserCoin", {200, R"({"result_push":[
      {"current_coin_balance":10,"status":"True","name":"A"},
      {"current_coin_balance":20,"status":"True","name":"B"},
      {"current_coin_balance":30,"status":"False","name":"C"}]})"});
  api.DeductCoins(100, 1);
  awaitRequests("Ludo/DetectUserCoin", 1);
  EXPECT_EQ(GameManager::Instance().coinsCount, 20);
  EXPECT_EQ(phone->device->prefs().getString("OpponentName0"), "B");
}

TEST_F(AnswerHandling, KeepsTheTableRowsBeforeAFractionalFee) {
  APIManager& api = open();
  GameManager& session = GameManager::Instance();
  // The first row is whole and is taken over completely, including as the current bet. The second
  // stops the reading at 50.5, so the two player list stays empty, but what the first row set
  // isn't undone.
  backend.set("/api/Ludo/GetTableBet", {200, R"({"result_push":[
      {"id":4,"bettingtype":"Four Player","bettingvalue":50,"winningamount":180},
      {"id":5,"bettingtype":"Two Player","bettingvalue":50.5,"winningamount":90}]})"});
  api.Betting();
  awaitRequests("Ludo/GetTableBet", 1);
  ASSERT_EQ(api.fourPlayerBetting.size(), 1u);
  EXPECT_TRUE(api.twoPlayerBetting.empty());
  ASSERT_TRUE(session.currentBetting);
  EXPECT_EQ(session.currentBetting->id, 4);
  EXPECT_EQ(session.currentBetAmount, 50);
  EXPECT_EQ(session.payoutCoins, 180);

  // A failure leaves lists and current bet as they are.
  backend.set("/api/Ludo/GetTableBet", {503, "{}"});
  api.Betting();
  awaitRequests("Ludo/GetTableBet", 2);
  EXPECT_EQ(api.fourPlayerBetting.size(), 1u);
  // Unlike a failed profile or result request, a failed table request doesn't bring up the retry
  // panel.
  EXPECT_FALSE(api.Retry->activeSelf());
}

TEST_F(AnswerHandling, PromptsForAnUpdateBelowTheMaximumAndStoresTheMinimum) {
  backend.set("/api/Ludo/GetAppversion",
              {200, R"({"result_push":[{"id":1,"minversion":"10","maxversion":"13","status":"true"}]})"});
  struct Case {
    const char* app;
    bool prompt;
  };
  // The app version is compared with the maximum, 13: 12 is below it and prompts, 13 is equal and
  // doesn't. The minimum plays no part in the prompt, as both versions are above 10.
  for (const Case& c : {Case{"12", true}, Case{"13", false}}) {
    APIManager& api = open(c.app);
    api.CheckUpdate();
    // The server outlives both screens and its count runs on, so the second pass waits for two
    // requests.
    awaitRequests("Ludo/GetAppversion", c.prompt ? 1 : 2);
    phone->runFrames(2);
    // The preference named "MaxVersion" holds the answer's minimum, 10, and not 13. It is written
    // whether or not the prompt shows.
    EXPECT_EQ(phone->device->prefs().getInt("MaxVersion"), 10);
    EXPECT_EQ(api.updatePanel->activeSelf(), c.prompt) << c.app;
    // Without a prompt the login decision runs: no "Auth", so the phone entry opens.
    EXPECT_EQ(api.SignupPanel->activeSelf(), !c.prompt) << c.app;
    screen.reset();
    phone->runFrames(1);
  }
}

TEST_F(AnswerHandling, EndsTheVersionCheckOnAnEmptyListOrAVersionThatIsNoNumber) {
  // No rows, a minimum that can't be parsed and a row marked "FALSE" all end the same way: neither
  // the update panel nor the phone entry opens, and no version is stored. An app version of "1"
  // would prompt if any of these answers counted.
  for (const char* body :
       {R"({"result_push":[]})", R"({"result_push":[{"minversion":"ten","maxversion":"13","status":"TRUE"}]})",
        R"({"result_push":[{"minversion":"10","maxversion":"13","status":"FALSE"}]})"}) {
    backend.set("/api/Ludo/GetAppversion", {200, body});
    APIManager& api = open("1");
    // Taken as a baseline because earlier passes have already sent requests to this path.
    size_t before = requestsTo("Ludo/GetAppversion");
    api.CheckUpdate();
    awaitRequests("Ludo/GetAppversion", before + 1);
    phone->runFrames(2);
    EXPECT_FALSE(api.updatePanel->activeSelf()) << body;
    EXPECT_FALSE(api.SignupPanel->activeSelf()) << body;
    EXPECT_FALSE(phone->device->prefs().hasKey("MaxVersion")) << body;
    screen.reset();
    phone->runFrames(1);
  }
}

TEST_F(AnswerHandling, StoresTheTokensOfEveryCodeAnswerAndShowsInvalidOtpForOtherCodes) {
  APIManager& api = open();
  engine::CredentialStore& credentials = phone->device->credentials();
  // The code 107 shows the error, yet the tokens and the name are still taken over. "Auth" is the
  // token type, a space and the token, here "Bearer t-1"; only the logged-in flag is held back.
  backend.set("/api/Auth/VerifyOtp", {200, R"({"rs":107,"res":{"tkn":"t-1","token_type":"Bearer",
      "refresh_token":"r-1","nm":"Asha"}})"});
  api.sMobilenumber = "9876543210";
  api.Otp->setText("123456");
  api.OtpVerify();
  awaitRequests("Auth/VerifyOtp", 1);
  EXPECT_EQ(api.errorMsg2->text, "Invalid Otp");
  EXPECT_EQ(credentials.getOr("Auth", ""), "Bearer t-1");
  EXPECT_EQ(credentials.getOr("RToken", ""), "r-1");
  EXPECT_EQ(GameManager::Instance().MyPlayerName, "Asha");
  EXPECT_FALSE(phone->device->prefs().hasKey(":HasLoggedInPrecious:"));
  auto body = server->seen().back().body;
  EXPECT_EQ(body, R"({"mn":"9876543210","otp":"123456","tkn":"","ty":1})");

  // An answer whose token part can't be read sets the name and stops.
  backend.set("/api/Auth/VerifyOtp", {200, R"({"rs":1,"res":{"tkn":5,"nm":"Ben"}})"});
  api.OtpVerify();
  awaitRequests("Auth/VerifyOtp", 2);
  EXPECT_EQ(GameManager::Instance().MyPlayerName, "Ben");
  EXPECT_EQ(credentials.getOr("Auth", ""), "Bearer t-1");
  EXPECT_FALSE(phone->device->prefs().hasKey(":HasLoggedInPrecious:"));
}

// Frames run at 60 a second. The messages share one two-second timer, and each new message
// restarts it for all of them.
TEST_F(AnswerHandling, ValidatesInputBeforeSendingAndClearsMessagesTwoSecondsAfterTheLast) {
  APIManager& api = open();
  api.OnRegisterBtnClick();
  EXPECT_EQ(api.errorMsg->text, "Mobile Number Can't be Blank");
  api._profileName->setText("Asha");
  api.OnResetPanelBtnClick();
  EXPECT_EQ(api.errorMsg3->text, "Refferal Code Can't be Blank");
  phone->runFrames(90);  // 1.5 s
  api.OtpVerify();
  EXPECT_EQ(api.errorMsg2->text, "Otp Can't be Blank");
  // Three seconds have now passed since the first two messages but only 1.5 since the third, so
  // all are still shown. The 40 frames that follow bring the third to about 2.2 seconds, past the
  // limit.
  phone->runFrames(90);  // 1.5 s after the last message: it restarted the clearing
  EXPECT_EQ(api.errorMsg2->text, "Otp Can't be Blank");
  EXPECT_EQ(api.errorMsg->text, "Mobile Number Can't be Blank");
  phone->runFrames(40);
  EXPECT_EQ(api.errorMsg->text, "");
  EXPECT_EQ(api.errorMsg2->text, "");
  EXPECT_EQ(api.errorMsg3->text, "");
  // The blank inputs were caught on the device, so no request may have gone out.
  EXPECT_TRUE(server->seen().empty());
}

TEST_F(AnswerHandling, ShowsTheResendButtonWhenTheCodeCountdownRunsOutOnce) {
  APIManager& api = open();
  api.otpPanel->setActive(true);
  // One second of the countdown: 30 goes down to 29 on the label.
  phone->runFrames(60);
  EXPECT_EQ(api.timerText->getComponent<engine::Text>()->text, "29");
  // Thirty more seconds is enough to pass the remaining 29. Running out swaps the timer and its
  // text for the resend button, clears check and puts timeLeft back to 30.
  phone->runFrames(30 * 60);
  EXPECT_FALSE(api.timerText->activeSelf());
  EXPECT_FALSE(api.disText->activeSelf());
  EXPECT_TRUE(api.resendOtp->activeSelf());
  EXPECT_FALSE(api.check);
  EXPECT_FLOAT_EQ(api.timeLeft, 30.0f);
  // Disarmed for the component's life: a later code panel counts nothing.
  phone->runFrames(120);
  EXPECT_FLOAT_EQ(api.timeLeft, 30.0f);
  EXPECT_TRUE(api.resendOtp->activeSelf());
}

TEST_F(AnswerHandling, ResendWithCodeTwoReturnsToThePhoneEntry) {
  APIManager& api = open();
  api.otpPanel->setActive(true);
  // The code 2 closes the code panel and opens the phone entry, although the answer carries a full
  // set of tokens.
  backend.set("/api/Auth/ResendOtpForLoginSignUp",
              {200, R"({"rs":2,"res":{"tkn":"t","token_type":"B","refresh_token":"r"}})"});
  api.ResendOtp();
  awaitRequests("Auth/ResendOtpForLoginSignUp", 1);
  EXPECT_FALSE(api.otpPanel->activeSelf());
  EXPECT_TRUE(api.SignupPanel->activeSelf());
  // The resend request still has the "otp" key, with an empty value.
  EXPECT_NE(server->seen().back().body.find(R"("otp":"")"), std::string::npos);
}

// The code is the same 107 as in the test that stores tokens, but here the token is empty. "Auth"
// must then stay absent, or joining the empty parts would leave a blank value that looks like a
// sign-in.
TEST_F(AnswerHandling, AWrongCodeWithoutATokenStoresNothingAndNobodyCountsAsSignedIn) {
  APIManager& api = open();
  engine::CredentialStore& credentials = phone->device->credentials();
  backend.set("/api/Auth/VerifyOtp", {200, R"({"rs":107,"res":{"tkn":"","token_type":"","refresh_token":""}})"});
  api.sMobilenumber = "9876543210";
  api.Otp->setText("000000");
  api.OtpVerify();
  awaitRequests("Auth/VerifyOtp", 1);
  EXPECT_EQ(api.errorMsg2->text, "Invalid Otp");
  EXPECT_FALSE(credentials.has("Auth"));
  // A blank value left by an older build counts as signed out: the phone entry shows.
  ASSERT_EQ(credentials.set("Auth", " "), engine::StoreResult::Stored);
  EXPECT_FALSE(RestStore::current().signedIn());
  // Hidden first, so that finding it active afterwards proves LoginMenu() opened it.
  api.SignupPanel->setActive(false);
  api.LoginMenu();
  EXPECT_TRUE(api.SignupPanel->activeSelf());
  EXPECT_EQ(requestsTo("Ludo/GetUserData"), 0u);
}

// The code 104 on a resend is good news without a sign-in: the code panel stays open with a
// message, and neither tokens, logged-in flag nor profile request may follow.
TEST_F(AnswerHandling, AResendSaysANewCodeWasSentAndSignsNobodyIn) {
  APIManager& api = open();
  engine::CredentialStore& credentials = phone->device->credentials();
  api.otpPanel->setActive(true);
  // The server answers a resend with "code sent" and no token.
  backend.set("/api/Auth/ResendOtpForLoginSignUp", {200, R"({"rs":104,"res":{"uk":"k"}})"});
  api.ResendOtp();
  awaitRequests("Auth/ResendOtpForLoginSignUp", 1);
  EXPECT_EQ(api.errorMsg2->text, "A new code was sent");
  EXPECT_TRUE(api.otpPanel->activeSelf());
  EXPECT_FALSE(credentials.has("Auth"));
  EXPECT_FALSE(phone->device->prefs().hasKey(":HasLoggedInPrecious:"));
  EXPECT_EQ(requestsTo("Ludo/GetUserData"), 0u);
}

TEST_F(AnswerHandling, ARefusedSignInGoesBackToThePhoneEntryInsteadOfRetryingForever) {
  APIManager& api = open();
  engine::CredentialStore& credentials = phone->device->credentials();
  ASSERT_EQ(credentials.set("Auth", "Bearer stale"), engine::StoreResult::Stored);
  phone->device->prefs().setInt(":HasLoggedInPrecious:", 1);
  // A 401 is handled apart from other failures such as 500: trying again with the same credential
  // would be refused again. So the retry panel stays hidden, the stored credential and the
  // logged-in flag are cleared, and the phone entry opens.
  backend.set("/api/Ludo/GetUserData", {401, R"({"message":"unauthorized"})"});
  api.SignupPanel->setActive(false);
  api.OnPlayerProfileData();
  awaitRequests("Ludo/GetUserData", 1);
  EXPECT_FALSE(api.Retry->activeSelf());
  EXPECT_TRUE(api.SignupPanel->activeSelf());
  EXPECT_FALSE(credentials.has("Auth"));
  EXPECT_EQ(phone->device->prefs().getInt(":HasLoggedInPrecious:", 0), 0);
}

}  // namespace
}  // namespace ludo
