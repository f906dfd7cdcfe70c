// The game API's reading endpoints and its Authorization check, over HTTPS.
#include <gtest/gtest.h>

#include "tests/server/rest/BackendHarness.h"

namespace ludo::server::testing {
namespace {

using nlohmann::json;

// Each endpoint is crossed with each bad header. The call with the good token comes first and must
// answer 200, which shows that the later 401 answers come from the header and not from a wrong
// path or query.
TEST(GameApiAuthorization, EveryMarkedEndpointAnswers401WithoutAValidToken) {
  BackendHarness h;
  const std::string good = h.signUp("9876543210");
  // `signUp` returns the whole header value, so skipping the seven characters of "Bearer " leaves
  // the bare token to build bad headers from.
  const std::string token = good.substr(7);
  const char* endpoints[] = {
      "Ludo/GetUserData",
      "Ludo/GetAppversion?deviceid=1",
      "Ludo/DetectUserCoin?GameMode=1",
      "Ludo/UpdatePlayerStats?GameMode=1&GameStats=1",
      "Ludo/GetSpinLife?Amount=0",
      "Ludo/AddSpinLife",
      "Ludo/AddUserCoin?Amount=10&identifier=giftButton",
  };
  const std::string badAuthorizations[] = {
      "",                                // what the client sends when nothing is stored
      " ",                               // an empty token type and token
      token,                             // the token without its type
      "Basic " + token,                  // another scheme
      "Bearer " + std::string(64, 'f'),  // a token nobody was given
      "Bearer " + token + "x",
  };
  for (const char* endpoint : endpoints) {
    SCOPED_TRACE(endpoint);
    EXPECT_EQ(h.game(endpoint, good).status, 200);
    for (const std::string& bad : badAuthorizations) {
      const Reply reply = h.game(endpoint, bad);
      EXPECT_EQ(reply.status, 401) << "Authorization: '" << bad << "'";
      // A body without `rs` yields -1 here and fails the comparison, so the refusal must carry its
      // code 102 as well as the HTTP status.
      EXPECT_EQ(reply.json().value("rs", -1), 102);
    }
    EXPECT_EQ(h.get("/api/" + std::string(endpoint)).status, 401) << "no header at all";
  }
}

TEST(GameApiAuthorization, AnAccessTokenExpires) {
  BackendHarness h;
  const std::string authorization = h.signUp("9876543210");
  // The clock first stops 10 seconds before the token's end, then moves 20 seconds on, to 10
  // seconds past it. The successful call in between also shows that using a token does not prolong
  // it.
  h.advance(std::chrono::seconds(h.services().config().accessTokenSeconds - 10));
  EXPECT_EQ(h.game("Ludo/GetUserData", authorization).status, 200);
  h.advance(std::chrono::seconds(20));
  EXPECT_EQ(h.game("Ludo/GetUserData", authorization).status, 401);
  // Signing in again gives the same player a new token, so expiry ends the token and not the
  // account.
  EXPECT_EQ(h.game("Ludo/GetUserData", h.signIn("9876543210")).status, 200);
}

TEST(GameApi, TablesComeFromTheSettingsWithoutAuthorization) {
  BackendConfig config = BackendConfig::defaults();
  // The ids run 7 then 3 on purpose: the answer must keep the order of the settings, and sorting
  // by id would fail the checks below.
  config.tables = {{7, "Four Player", 250, 900}, {3, "Two Player", 50, 95}};
  BackendHarness h(config);
  const json tables = h.get("/api/Ludo/GetTableBet", {{"Content-Type", "application/json"}}).json();
  ASSERT_EQ(tables["result_push"].size(), 2u);
  EXPECT_EQ(tables["result_push"][0],
            json({{"id", 7}, {"bettingtype", "Four Player"}, {"bettingvalue", 250}, {"winningamount", 900}}));
  EXPECT_EQ(tables["result_push"][1]["bettingtype"], "Two Player");
}

TEST(GameApi, PathsMatchWithoutRegardToLetterCase) {
  BackendHarness h;
  EXPECT_EQ(h.get("/api/ludo/gettablebet").status, 200);
  EXPECT_EQ(h.get("/api/Ludo/NoSuchThing").status, 404);
  EXPECT_EQ(h.get("/api/").status, 404);
  // The path is known but the method is not allowed, so the answer is 405, unlike the 404 of an
  // unknown path.
  EXPECT_EQ(h.request("POST", "/api/Ludo/GetTableBet", "{}", {}).status, 405);
}

TEST(GameApi, TheVersionRowCarriesItsNumbersAsText) {
  BackendConfig config = BackendConfig::defaults();
  // The first number of a row is matched against `deviceid` and the second is returned as `id`:
  // deviceid=1 selects the first row and answers id 4. The rows use different numbers so that
  // mixing up the two fields shows.
  config.versions = {{1, 4, "10", "13"}, {2, 5, "3", "3"}};
  BackendHarness h(config);
  const std::string authorization = h.signUp("9876543210");
  const json version = h.game("Ludo/GetAppversion?deviceid=1", authorization).json();
  ASSERT_EQ(version["result_push"].size(), 1u);
  EXPECT_EQ(version["result_push"][0],
            json({{"id", 4}, {"minversion", "10"}, {"maxversion", "13"}, {"status", "TRUE"}}));
  // A well-formed device id without a row gives an empty list, while text that is not an integer
  // is refused with 400.
  EXPECT_TRUE(h.game("Ludo/GetAppversion?deviceid=9", authorization).json()["result_push"].empty());
  EXPECT_EQ(h.game("Ludo/GetAppversion?deviceid=one", authorization).status, 400);
}

TEST(GameApi, StaticPagesArePlainTextWithoutAnyHeaders) {
  BackendConfig config = BackendConfig::defaults();
  config.privacyPolicyPage = "We keep little.";
  config.aboutPage = "A board game.";
  BackendHarness h(config);
  const Reply privacy = h.get("/api/Ludo/GetStaticPages?pagetype=1");
  EXPECT_EQ(privacy.status, 200);
  EXPECT_EQ(privacy.body, "We keep little.");
  // `rfind` with position 0 tests only the prefix, so a charset may follow the media type.
  EXPECT_EQ(privacy.contentType.rfind("text/plain", 0), 0u);
  EXPECT_EQ(h.get("/api/Ludo/GetStaticPages?pagetype=2").body, "A board game.");
  EXPECT_EQ(h.get("/api/Ludo/GetStaticPages?pagetype=3").status, 404);
  // Leaving out the page type is answered like an unknown page, with 404 and not 400.
  EXPECT_EQ(h.get("/api/Ludo/GetStaticPages").status, 404);
}

}  // namespace
}  // namespace ludo::server::testing
