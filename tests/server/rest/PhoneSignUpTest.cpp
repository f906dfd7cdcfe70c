// Phone sign-up over HTTPS: user keys, profiles, referral codes, one-time
// passwords in the outbox, their expiry and limited tries.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "server/config/BackendConfig.h"
#include "tests/server/rest/BackendHarness.h"

namespace ludo::server::testing {
namespace {

using nlohmann::json;

// The first step of every sign-up. The answer's `rs` tells an unknown number (101) from a
// registered one (104), and `res.uk` holds the user key that the three helpers below pass on as
// `tkn`.
json getUser(BackendHarness& h, const std::string& phone) {
  return h.auth("auth/GetUser", {{"languageTypeId", 1}, {"mn", phone}, {"ty", 4}}).json();
}

// The second step for a new number: it sends the name and referral code under the user key from
// `getUser`. An accepted profile answers 104 and puts a one-time password in the outbox.
json profile(BackendHarness& h, const std::string& phone, const std::string& name, const std::string& referral,
             const std::string& key) {
  return h.auth("Auth/VerifyMobileNumber", {{"mn", phone}, {"nm", name}, {"rc", referral}, {"tkn", key}, {"ty", 4}})
      .json();
}

// The last step: the code from the outbox together with the key of the same number. Success is
// `rs` 1 with the tokens in `res`; a wrong, expired or used code gives 107.
json verify(BackendHarness& h, const std::string& phone, const std::string& otp, const std::string& key) {
  return h.auth("Auth/VerifyOtp", {{"mn", phone}, {"otp", otp}, {"tkn", key}, {"ty", 4}}).json();
}

// Asks for another code under an existing user key. The `otp` field stays empty, as nothing is
// being verified.
json resend(BackendHarness& h, const std::string& phone, const std::string& key) {
  return h.auth("Auth/ResendOtpForLoginSignUp", {{"mn", phone}, {"otp", ""}, {"tkn", key}, {"ty", 4}}).json();
}

TEST(PhoneSignUp, AnUnknownNumberAnswers101WithAUserKeyAndNoTokens) {
  BackendHarness h;
  const json answer = getUser(h, "9876543210");
  EXPECT_EQ(answer["rs"], 101);
  EXPECT_EQ(answer["res"]["uk"].get<std::string>().size(), 64u);
  // The missing name is a JSON null but the missing token is an empty string, so the two need
  // different checks.
  EXPECT_TRUE(answer["res"]["nm"].is_null());
  EXPECT_EQ(answer["res"]["tkn"], "");
  EXPECT_EQ(h.latestOtp("9876543210"), "") << "no code is sent before a profile exists";
}

TEST(PhoneSignUp, AProfileWithTheHouseCodeLeadsToACodeAndASignedInPlayerWithStartCoins) {
  BackendHarness h;
  // The one key serves both the profile and the verification, which ties the two requests to the
  // same number.
  const std::string key = getUser(h, "9876543210")["res"]["uk"];
  EXPECT_EQ(profile(h, "9876543210", "Asha", h.services().config().houseReferralCode, key)["rs"], 104);
  const std::string code = h.latestOtp("9876543210");
  ASSERT_EQ(code.size(), 6u);

  const json verified = verify(h, "9876543210", code, key);
  EXPECT_EQ(verified["rs"], 1);
  EXPECT_EQ(verified["res"]["nm"], "Asha");
  EXPECT_EQ(verified["res"]["token_type"], "Bearer");
  EXPECT_FALSE(verified["res"]["tkn"].get<std::string>().empty());
  EXPECT_FALSE(verified["res"]["refresh_token"].get<std::string>().empty());

  // The token has to be joined with its type to form the Authorization value that the game
  // endpoints expect.
  const std::string authorization = "Bearer " + verified["res"]["tkn"].get<std::string>();
  const json info = h.game("Ludo/GetUserData", authorization).json();
  ASSERT_EQ(info["result_push"].size(), 1u);
  const json& row = info["result_push"][0];
  EXPECT_EQ(row["status"], "TRUE");
  EXPECT_EQ(row["name"], "Asha");
  // The expected balance is read from the running configuration, so a changed default does not
  // break the test.
  EXPECT_EQ(row["coins"], h.services().config().initialCoins);
  EXPECT_EQ(row["game_played_count"], 0);
  EXPECT_EQ(row["refcode"].get<std::string>().size(), 8u);
}

TEST(PhoneSignUp, AKnownNumberAnswers104AndSignsInWithTheNewCode) {
  BackendHarness h;
  h.signUp("9876543210", "Asha");
  const json answer = getUser(h, "9876543210");
  EXPECT_EQ(answer["rs"], 104);
  EXPECT_EQ(answer["res"]["nm"], "Asha");
  // For a registered number `getUser` alone sends the code, so no profile step comes between it
  // and the verification.
  EXPECT_EQ(verify(h, "9876543210", h.latestOtp("9876543210"), answer["res"]["uk"])["rs"], 1);
  // An answer of 101 would mean that the differently written number was taken for a new player.
  EXPECT_EQ(getUser(h, " 98765-43210 ")["rs"], 104) << "spaces and hyphens between digits do not matter";
}

TEST(PhoneSignUp, AnotherPlayersReferralCodeIsAcceptedCaseInsensitively) {
  BackendHarness h;
  const std::string auth = h.signUp("9000000001", "Referrer");
  std::string code = h.game("Ludo/GetUserData", auth).json()["result_push"][0]["refcode"];
  // The cast to `unsigned char` is needed because `std::tolower` is undefined for negative values
  // other than EOF, and `char` may be signed.
  for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::string key = getUser(h, "9000000002")["res"]["uk"];
  EXPECT_EQ(profile(h, "9000000002", "New", code, key)["rs"], 104);
}

TEST(PhoneSignUp, ProfileSubmissionsAreRefusedWithTheirOwnCodes) {
  BackendHarness h;
  h.signUp("9000000001", "Taken");
  // This key is valid for the registered number, so the 106 below comes from the existing
  // registration and not from a key mismatch.
  const std::string takenKey = getUser(h, "9000000001")["res"]["uk"];
  const std::string freshKey = getUser(h, "9000000002")["res"]["uk"];
  const std::string house = h.services().config().houseReferralCode;
  struct Case {
    const char* what;
    std::string phone, name, referral, key;
    int rs;
  } cases[] = {
      {"invalid referral code", "9000000002", "New", "NOSUCHCODE", freshKey, 105},
      {"empty referral code", "9000000002", "New", "", freshKey, 105},
      {"number already registered", "9000000001", "Again", house, takenKey, 106},
      {"user key of another number", "9000000003", "New", house, freshKey, 102},
      {"made-up user key", "9000000002", "New", house, std::string(64, 'a'), 102},
      {"blank name", "9000000002", "   ", house, freshKey, 3},
  };
  // Several rows share the number 9000000002 and its key, so each refusal must leave the number
  // unregistered and the key usable. Otherwise a later row would answer 106 or 102 instead of its
  // own code.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(profile(h, c.phone, c.name, c.referral, c.key)["rs"], c.rs);
  }
  EXPECT_EQ(h.latestOtp("9000000002"), "") << "a refused profile sends no code";
}

TEST(PhoneSignUp, PhoneEntryRefusesBlankAndMalformedNumbers) {
  BackendHarness h;
  // A blank entry has its own code, 103; entries with letters or too few digits get the general
  // code 3.
  EXPECT_EQ(getUser(h, "")["rs"], 103);
  EXPECT_EQ(getUser(h, " ")["rs"], 103);
  EXPECT_EQ(getUser(h, "12ab567890")["rs"], 3);
  EXPECT_EQ(getUser(h, "123")["rs"], 3);
  // An array is valid JSON but not the expected object, and the next request is not JSON at all;
  // both end in code 3.
  EXPECT_EQ(h.auth("auth/GetUser", json::array()).json()["rs"], 3);
  EXPECT_EQ(h.request("POST", "/api/auth/GetUser", "{not json", {}).json()["rs"], 3);
  EXPECT_EQ(h.get("/api/auth/GetUser").status, 405);
}

TEST(OneTimePassword, AWrongCodeAnswers107AndTheTriesRunOut) {
  BackendHarness h;
  const std::string key = getUser(h, "9876543210")["res"]["uk"];
  profile(h, "9876543210", "Asha", h.services().config().houseReferralCode, key);
  const std::string code = h.latestOtp("9876543210");
  // The real code is random, so the wrong one is picked to differ from it whatever was drawn.
  const std::string wrong = code == "000000" ? "111111" : "000000";
  // This uses up exactly the configured number of tries, so the right code sent next is already
  // one try too late.
  for (int i = 0; i < h.services().config().otpTries; ++i) EXPECT_EQ(verify(h, "9876543210", wrong, key)["rs"], 107);
  const json late = verify(h, "9876543210", code, key);
  EXPECT_EQ(late["rs"], 107) << "the right code no longer works once the tries are used up";
  EXPECT_EQ(late["res"]["tkn"], "");
}

TEST(OneTimePassword, ACodeExpiresAndWorksOnlyOnce) {
  BackendHarness h;
  const std::string key = getUser(h, "9876543210")["res"]["uk"];
  profile(h, "9876543210", "Asha", h.services().config().houseReferralCode, key);
  // One second past the lifetime is enough: the code is still the right one, so the 107 can only
  // come from its age.
  h.advance(std::chrono::seconds(h.services().config().otpSeconds + 1));
  EXPECT_EQ(verify(h, "9876543210", h.latestOtp("9876543210"), key)["rs"], 107);

  // The user key outlives the code here, so the same key can ask for a fresh one.
  EXPECT_EQ(resend(h, "9876543210", key)["rs"], 104);
  const std::string fresh = h.latestOtp("9876543210");
  EXPECT_EQ(verify(h, "9876543210", fresh, key)["rs"], 1);
  // The first success consumed the code; repeating it within its lifetime still fails.
  EXPECT_EQ(verify(h, "9876543210", fresh, key)["rs"], 107);
}

TEST(OneTimePassword, AResendSendsANewCodeButNeverSignsIn) {
  BackendHarness h;
  const std::string key = getUser(h, "9876543210")["res"]["uk"];
  profile(h, "9876543210", "Asha", h.services().config().houseReferralCode, key);
  const std::string first = h.latestOtp("9876543210");
  const json resent = resend(h, "9876543210", key);
  EXPECT_EQ(resent["rs"], 104);
  EXPECT_EQ(resent["res"]["tkn"], "");
  const std::string second = h.latestOtp("9876543210");
  // Two random draws can give the same code. Then the old code is also the valid one, and trying
  // it here would use it up and make the next check fail.
  if (first != second) { EXPECT_EQ(verify(h, "9876543210", first, key)["rs"], 107); }
  EXPECT_EQ(verify(h, "9876543210", second, key)["rs"], 1);
  EXPECT_EQ(resend(h, "9111111111", key)["rs"], 102) << "the key belongs to another number";
}

TEST(OneTimePassword, SendingIsLimitedPerNumber) {
  BackendConfig config = BackendConfig::defaults();
  // Two sends are allowed in 3600 seconds. The accepted profile counts as the first and the first
  // resend as the second, so the third request answers 0.
  config.otpSends = {2, 3600};
  BackendHarness h(config);
  const std::string key = getUser(h, "9876543210")["res"]["uk"];
  EXPECT_EQ(profile(h, "9876543210", "Asha", config.houseReferralCode, key)["rs"], 104);
  EXPECT_EQ(resend(h, "9876543210", key)["rs"], 104);
  EXPECT_EQ(resend(h, "9876543210", key)["rs"], 0);
  h.advance(std::chrono::seconds(3601));
  EXPECT_EQ(resend(h, "9876543210", key)["rs"], 102) << "the user key has expired by now";
  // The wait clears the send limit but also outlasts the user key, so a new key is needed before a
  // resend can succeed.
  const std::string fresh = getUser(h, "9876543210")["res"]["uk"];
  EXPECT_EQ(resend(h, "9876543210", fresh)["rs"], 104);
}

TEST(OneTimePassword, TheOutboxIsReadableByTheServerOnly) {
  BackendHarness h;
  h.signUp("9876543210");
  const auto outbox = h.services().outbox().directory();
  // The `struct` keyword is required because `stat` also names the function called below.
  struct stat info {};
  ASSERT_EQ(::stat(outbox.c_str(), &info), 0);
  // The mask drops the file type bits of `st_mode` and leaves the permissions: 0700 lets only the
  // owner enter the directory, and 0600 lets only the owner read or write a file.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(outbox)) {
    ASSERT_EQ(::stat(entry.path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << entry.path();
    EXPECT_EQ(entry.path().filename().string().find("9876543210"), std::string::npos)
        << "file names do not carry the phone number";
    ++files;
  }
  // The count also guards the loop, which would pass without checking anything if the outbox were
  // empty.
  EXPECT_EQ(files, 1);
}

}  // namespace
}  // namespace ludo::server::testing
