// Account sign-in, sessions, recovery and user data over HTTPS.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "protocol/RealtimeToken.h"
#include "tests/server/rest/BackendHarness.h"

namespace ludo::server::testing {
namespace {

using nlohmann::json;

// Sends JSON requests to the account endpoints of a backend harness and checks the status, error
// name and fields that come back. Each test creates its own harness, signs in or registers, and
// hands the session ticket from that answer to later calls; leaving the ticket out plays a caller
// who is not signed in. Tests that depend on time move the harness clock forward instead of
// waiting.
Reply call(BackendHarness& h, const std::string& name, const json& body, const std::string& ticket = "") {
  return h.account(name, body, ticket);
}

// Creates the account if the id is new, so one call serves as both setup and sign-in. A field
// absent from the answer becomes an empty string, which means a refused sign-in shows up as an
// empty id. The ticket is written only when the caller passes a pointer.
std::string customLogin(BackendHarness& h, const std::string& id, std::string* ticket = nullptr) {
  const json answer =
      call(h, "login-custom-id", {{"titleId", "A1B2C"}, {"customId", id}, {"createAccount", true}}).json();
  if (ticket) *ticket = answer.value("sessionTicket", "");
  return answer.value("playFabId", "");
}

TEST(CustomIdSignIn, CreatesTheAccountOnceAndFindsItAgain) {
  BackendHarness h;
  const json first =
      call(h, "login-custom-id", {{"titleId", "A1B2C"}, {"customId", "9876543210"}, {"createAccount", true}}).json();
  EXPECT_TRUE(first["newlyCreated"].get<bool>());
  const std::string id = first["playFabId"];
  EXPECT_EQ(id.size(), 16u);
  const json second =
      call(h, "login-custom-id", {{"titleId", "A1B2C"}, {"customId", "9876543210"}, {"createAccount", true}}).json();
  EXPECT_EQ(second["playFabId"], id) << "a second device with the same number reaches the same account";
  EXPECT_FALSE(second["newlyCreated"].get<bool>());
  // Signing in again reaches the same account but hands out a new ticket.
  EXPECT_NE(second["sessionTicket"], first["sessionTicket"]);

  // With createAccount false an unknown id is reported as 404 instead of being registered.
  const Reply missing =
      call(h, "login-custom-id", {{"titleId", "A1B2C"}, {"customId", "nobody"}, {"createAccount", false}});
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.json()["error"], "AccountNotFound");
  EXPECT_EQ(call(h, "login-custom-id", {{"customId", ""}, {"createAccount", true}}).status, 400);
  EXPECT_EQ(call(h, "login-custom-id", {{"customId", 5}}).status, 400);
}

TEST(CustomIdSignIn, AConfiguredTitleRefusesOtherTitles) {
  BackendConfig config = BackendConfig::defaults();
  // The title must be set before the harness is constructed from this configuration.
  config.titleId = "A1B2C";
  BackendHarness h(config);
  EXPECT_EQ(call(h, "login-custom-id", {{"titleId", "A1B2C"}, {"customId", "x"}, {"createAccount", true}}).status, 200);
  // Same custom id as the accepted call, so the title alone causes the refusal.
  const Reply other = call(h, "login-custom-id", {{"titleId", "FFFFF"}, {"customId", "x"}, {"createAccount", true}});
  EXPECT_EQ(other.status, 400);
  EXPECT_EQ(other.json()["error"], "WrongTitle");
}

TEST(EmailAccounts, RegisterThenSignInWithThePasswordOnly) {
  BackendHarness h;
  const json registered =
      call(h, "register-email", {{"titleId", "A1B2C"}, {"email", "asha@example.com"}, {"password", "secret1"}}).json();
  ASSERT_TRUE(registered.contains("playFabId")) << registered.dump();
  EXPECT_TRUE(registered["newlyCreated"].get<bool>());

  const json signedIn =
      call(h, "login-email", {{"titleId", "A1B2C"}, {"email", "Asha@Example.com"}, {"password", "secret1"}}).json();
  EXPECT_EQ(signedIn["playFabId"], registered["playFabId"]) << "addresses compare without letter case";

  // A wrong password and an unknown address share one status and error, so the answer does not say
  // which was wrong. The mixed-case address is refused as InvalidEmail although its lower-case
  // form is taken: registration demands lower case, while the sign-in above accepts either. Five
  // characters are too few for a password; the seven of secret1 pass.
  struct Refusal {
    const char* call;
    const char* email;
    const char* password;
    int status;
    const char* error;
  } refusals[] = {
      {"login-email", "asha@example.com", "secret2", 401, "InvalidCredentials"},
      {"login-email", "nobody@example.com", "secret1", 401, "InvalidCredentials"},
      {"register-email", "asha@example.com", "another1", 409, "EmailTaken"},
      {"register-email", "Asha@example.com", "secret1", 400, "InvalidEmail"},
      {"register-email", "ben@example", "secret1", 400, "InvalidEmail"},
      {"register-email", "ben@example.com", "12345", 400, "InvalidPassword"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(std::string(r.call) + " " + r.email + " " + r.password);
    const Reply reply = call(h, r.call, {{"titleId", "A1B2C"}, {"email", r.email}, {"password", r.password}});
    EXPECT_EQ(reply.status, r.status);
    EXPECT_EQ(reply.json()["error"], r.error);
    EXPECT_FALSE(reply.json()["errorMessage"].get<std::string>().empty());
  }
}

TEST(EmailAccounts, ARecoveryMailCarriesASingleUseCodeThatSetsANewPassword) {
  BackendHarness h;
  call(h, "register-email", {{"titleId", "A1B2C"}, {"email", "asha@example.com"}, {"password", "secret1"}});
  EXPECT_EQ(call(h, "recovery-mail", {{"titleId", "A1B2C"}, {"email", "nobody@example.com"}}).status, 404);
  ASSERT_EQ(call(h, "recovery-mail", {{"titleId", "A1B2C"}, {"email", "asha@example.com"}}).status, 200);

  std::string code;
  // The mail is delivered as a file in the outbox folder, so the test picks up the code there, as
  // the recipient would from the message.
  for (const auto& entry : std::filesystem::directory_iterator(h.services().outbox().directory())) {
    if (entry.path().filename().string().rfind("mail-", 0) != 0) continue;
    struct stat info {};
    ::stat(entry.path().c_str(), &info);
    // The mask drops the file type bits and leaves the permissions. Only the owner may read or
    // write the file, since it holds a working recovery code.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    std::smatch match;
    const std::string content = text.str();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(content.rfind("To: asha@example.com\n", 0), 0u);
    if (std::regex_search(content, match, std::regex("recovery code: ([0-9a-f]+)"))) code = match[1];
  }
  ASSERT_FALSE(code.empty());
  // The order matters: a password refused as too short must not use up the code, so the same code
  // still succeeds on the next call and fails only after that.
  EXPECT_EQ(call(h, "reset-password", {{"recoveryCode", code}, {"password", "12345"}}).status, 400);
  EXPECT_EQ(call(h, "reset-password", {{"recoveryCode", code}, {"password", "better1"}}).status, 200);
  EXPECT_EQ(call(h, "reset-password", {{"recoveryCode", code}, {"password", "again12"}}).status, 401)
      << "a code works once";
  // The reset replaces the old password, so exactly one of the two signs in afterwards.
  EXPECT_EQ(call(h, "login-email", {{"email", "asha@example.com"}, {"password", "secret1"}}).status, 401);
  EXPECT_EQ(call(h, "login-email", {{"email", "asha@example.com"}, {"password", "better1"}}).status, 200);
}

TEST(Sessions, EverySessionCallNeedsALiveTicket) {
  BackendHarness h;
  std::string ticket;
  customLogin(h, "device-1", &ticket);
  const std::pair<const char*, json> calls[] = {
      {"user-data/get", json::object()},
      {"user-data/update", {{"data", {{"Coins", "5"}}}}},
      {"display-name", {{"displayName", "x"}}},
      {"friends/list", json::object()},
      {"friends/add", {{"friendPlayFabId", "0000000000000000"}}},
      {"link-social", {{"accessToken", "x"}}},
      {"realtime-token", {{"appId", "app"}}},
  };
  for (const auto& [name, body] : calls) {
    SCOPED_TRACE(name);
    EXPECT_EQ(call(h, name, body).status, 401);
    // A ticket of 64 zeros was never issued and must fare no better than a missing one.
    EXPECT_EQ(call(h, name, body, std::string(64, '0')).status, 401);
    // The error name matters because link-social also answers 401 for a bad access token.
    // NotSignedIn shows that the ticket was checked first, just as friends/add gives 401 here and
    // not 404 for its unknown friend.
    EXPECT_EQ(call(h, name, body).json()["error"], "NotSignedIn");
  }
  EXPECT_EQ(call(h, "user-data/get", json::object(), ticket).status, 200);
  // One second past the configured lifetime, counted from after the last successful use.
  h.advance(std::chrono::seconds(h.services().config().sessionTicketSeconds + 1));
  EXPECT_EQ(call(h, "user-data/get", json::object(), ticket).status, 401) << "tickets expire";
}

TEST(UserData, OthersReadOnlyThePublicRecords) {
  BackendHarness h;
  std::string mine, theirs;
  const std::string me = customLogin(h, "device-1", &mine);
  customLogin(h, "device-2", &theirs);
  ASSERT_EQ(call(h, "user-data/update",
                 {{"data", {{"Coins", "300"}, {"PlayerName", "Asha"}}}, {"permission", "Public"}}, mine)
                .status,
            200);
  ASSERT_EQ(call(h, "user-data/update", {{"data", {{"Secret", "x"}}}, {"permission", "Private"}}, mine).status, 200);
  // Separates the two writes in time; otherwise Coins and PlayerName could carry the same
  // lastUpdated and the comparison below would prove nothing.
  h.advance(std::chrono::seconds(5));
  // Sends no permission, and Coins must stay Public. PlayerName and Secret are not named and must
  // survive, which makes the three records counted below.
  ASSERT_EQ(call(h, "user-data/update", {{"data", {{"Coins", "-200"}}}}, mine).status, 200);

  const json own = call(h, "user-data/get", {{"playFabId", me}}, mine).json()["data"];
  EXPECT_EQ(own.size(), 3u);
  EXPECT_EQ(own["Coins"]["value"], "-200");
  EXPECT_EQ(own["Coins"]["permission"], "Public");
  EXPECT_EQ(own["Secret"]["permission"], "Private");
  EXPECT_NE(own["Coins"]["lastUpdated"], own["PlayerName"]["lastUpdated"]);
  EXPECT_EQ(own["PlayerName"]["lastUpdated"].get<std::string>().back(), 'Z');

  const json seen = call(h, "user-data/get", {{"playFabId", me}}, theirs).json()["data"];
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_FALSE(seen.contains("Secret"));

  const json some = call(h, "user-data/get", {{"playFabId", me}, {"keys", {"PlayerName"}}}, theirs).json()["data"];
  EXPECT_EQ(some.size(), 1u);
  // Sixteen zeros have the length of a real account id but belong to no account.
  EXPECT_EQ(call(h, "user-data/get", {{"playFabId", "0000000000000000"}}, theirs).status, 404);
  EXPECT_EQ(call(h, "user-data/update", {{"data", {{"Coins", 5}}}}, mine).status, 400) << "values are texts";
}

TEST(UserData, TheDisplayNameAndServerTimeAnswer) {
  BackendHarness h;
  std::string ticket;
  const std::string id = customLogin(h, "device-1", &ticket);
  EXPECT_EQ(call(h, "display-name", {{"displayName", id}}, ticket).json()["displayName"], id);
  EXPECT_EQ(call(h, "display-name", {{"displayName", ""}}, ticket).status, 400);
  // The time call is made without a ticket and still has to answer.
  const json time = call(h, "time", json::object()).json();
  // Exact equality works because the server answers from the clock that the harness controls.
  EXPECT_EQ(time["unixMs"], h.nowMs());
  EXPECT_EQ(time["time"], "2027-01-15T08:00:00.000Z");
}

TEST(RealtimeTokens, AreSignedForTheSignedInAccount) {
  BackendHarness h;
  std::string ticket;
  const std::string id = customLogin(h, "device-1", &ticket);
  // Spaces around the app id must not keep a token from being issued.
  const std::string token = call(h, "realtime-token", {{"appId", "  0a1b2c3d  "}}, ticket).json().value("token", "");
  ASSERT_FALSE(token.empty());
  // The token is checked at the harness's time, which is set independently of the machine's clock.
  const auto now = protocol::WallClock::time_point(std::chrono::milliseconds(h.nowMs()));
  EXPECT_EQ(protocol::checkRealtimeToken("test-realtime-secret", token, id, now), protocol::TokenCheck::Valid);
  // Only the account differs from the valid check, so the result can come from nothing but the
  // user.
  EXPECT_EQ(protocol::checkRealtimeToken("test-realtime-secret", token, "OTHERACCOUNT0000", now),
            protocol::TokenCheck::WrongUser);
}

}  // namespace
}  // namespace ludo::server::testing
