// Social sign-in and linking, the local social provider's graph, and friends
// lists over HTTPS.
#include <gtest/gtest.h>

#include "server/social/SocialProvider.h"
#include "tests/server/rest/BackendHarness.h"

namespace ludo::server::testing {
namespace {

using nlohmann::json;

// Exercises the built-in social provider and the account endpoints that rely on it. The usual path
// is to sign in at the provider for an access token, then exchange it for a game account or link
// it to an account made from a device id. Friends tests combine both kinds of account, because
// social friends appear in a list only through such links. Recorded requests and shares are read
// straight from the harness's services, not over HTTP.
Reply call(BackendHarness& h, const std::string& name, const json& body, const std::string& ticket = "") {
  return h.account(name, body, ticket);
}

// Works for users without a configured password. A refused login yields an empty token, because
// the missing field falls back to the default.
std::string socialToken(BackendHarness& h, const std::string& user) {
  return h.post("/social/login", {{"userId", user}, {"password", ""}}).json().value("accessToken", "");
}

// Returns only the body, so tests that check a status call the endpoint directly. By default it
// creates an account when the social user has none.
json socialLogin(BackendHarness& h, const std::string& token, bool create = true) {
  return call(h, "login-social", {{"titleId", "A1B2C"}, {"accessToken", token}, {"createAccount", create}}).json();
}

// The ticket is overwritten on each call, with an empty string if the answer has none.
std::string deviceLogin(BackendHarness& h, const std::string& id, std::string& ticket) {
  const json answer =
      call(h, "login-custom-id", {{"titleId", "A1B2C"}, {"customId", id}, {"createAccount", true}}).json();
  ticket = answer.value("sessionTicket", "");
  return answer.value("playFabId", "");
}

TEST(SocialProvider, TheGraphAnswersNamePictureAndFriendLists) {
  BackendHarness h;
  const std::string token = socialToken(h, "1001");
  ASSERT_FALSE(token.empty());
  const Headers auth = {{"Authorization", "Bearer " + token}};
  // Compares the whole object, so an extra field would fail the test as well.
  EXPECT_EQ(h.get("/social/graph/me?fields=name", auth).json(), json({{"id", "1001"}, {"name", "Asha Test"}}));

  // The doubled slash before "me" is deliberate input: the path must resolve just as it does with
  // a single one.
  const json picture = h.get("/social/graph//me?fields=picture.width(200).height(200)", auth).json();
  const std::string url = picture["picture"]["data"]["url"];
  EXPECT_EQ(picture["picture"]["data"]["width"], 200);
  EXPECT_EQ(url.rfind("https://127.0.0.1:", 0), 0u) << url;
  // The picture address is absolute while get takes a path, so the base address is cut off the
  // front.
  const Reply png = h.get(url.substr(h.baseUrl().size()));
  EXPECT_EQ(png.contentType, "image/png");
  // A PNG file starts with one non-text byte followed by the letters PNG, hence offset 1.
  EXPECT_EQ(png.body.substr(1, 3), "PNG");

  const json invitable =
      h.get("/social/graph/me/invitable_friends?limit=5000&fields=id,name,picture.width(100).height(100)", auth).json();
  ASSERT_EQ(invitable["data"].size(), 1u);
  EXPECT_EQ(invitable["data"][0]["id"], "1003");
  EXPECT_EQ(invitable["data"][0]["picture"]["data"]["width"], 100);
  EXPECT_TRUE(h.get("/social/graph/me/invitable_friends", {{"Authorization", "Bearer " + socialToken(h, "1002")}})
                  .json()["data"]
                  .empty());

  EXPECT_EQ(h.get("/social/graph/me?fields=name").status, 401);
  EXPECT_EQ(h.get("/social/graph/me?fields=name", {{"Authorization", "Bearer nope"}}).json()["error"]["code"], 190);
  EXPECT_EQ(h.post("/social/login", {{"userId", "9999"}, {"password", ""}}).status, 401);
}

TEST(SocialProvider, AConfiguredPasswordIsRequired) {
  BackendConfig config = BackendConfig::defaults();
  // The first configured user is 1001, as the calls below show. The password has to be in place
  // before the harness is built from the configuration.
  config.socialUsers[0].password = "letmein";
  BackendHarness h(config);
  EXPECT_EQ(h.post("/social/login", {{"userId", "1001"}, {"password", "wrong"}}).status, 401);
  // Leaving the password out is refused just like sending a wrong one.
  EXPECT_EQ(h.post("/social/login", {{"userId", "1001"}}).status, 401);
  EXPECT_EQ(h.post("/social/login", {{"userId", "1001"}, {"password", "letmein"}}).status, 200);
  EXPECT_EQ(h.post("/social/login", {{"userId", "1002"}, {"password", "anything"}}).status, 200)
      << "a user without a password signs in by id";
}

TEST(SocialProvider, RecordsAppRequestsAndShares) {
  BackendHarness h;
  const Headers auth = {{"Authorization", "Bearer " + socialToken(h, "1001")}};
  const json request =
      h.post("/social/apprequests", {{"to", {"1003", "nobody"}}, {"message", "Play Ludo"}}, auth).json();
  // The unknown recipient is dropped from the answer without failing the whole request.
  EXPECT_EQ(request["to"], json({"1003"}));
  EXPECT_EQ(h.post("/social/share", {{"link", "https://example.org/ludo"}, {"quote", "I won"}}, auth).status, 200);
  // This refused share must leave no trace: exactly one share is expected below.
  EXPECT_EQ(h.post("/social/share", {{"link", 5}}, auth).status, 400);

  const auto requests = h.services().social().appRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].fromId, "1001");
  EXPECT_EQ(requests[0].message, "Play Ludo");
  ASSERT_EQ(h.services().social().shares().size(), 1u);
  EXPECT_EQ(h.services().social().shares()[0].quote, "I won");
}

TEST(SocialSignIn, CreatesAnAccountForTheSocialUserAndFindsItAgain) {
  BackendHarness h;
  const json first = socialLogin(h, socialToken(h, "1001"));
  EXPECT_TRUE(first["newlyCreated"].get<bool>());
  // A separate login precedes this sign-in, so the account has to be found by social user and not
  // by the token first used.
  const json again = socialLogin(h, socialToken(h, "1001"));
  EXPECT_EQ(again["playFabId"], first["playFabId"]);
  EXPECT_FALSE(again["newlyCreated"].get<bool>());
  EXPECT_EQ(call(h, "login-social", {{"accessToken", "made-up"}, {"createAccount", true}}).status, 401);
  // The token is genuine but user 1002 has no account yet, so this is 404, whereas the made-up
  // token above is 401 even with creation allowed.
  EXPECT_EQ(call(h, "login-social", {{"accessToken", socialToken(h, "1002")}, {"createAccount", false}}).status, 404);
}

TEST(SocialLinking, ALinkedSocialAccountMovesOnlyWhenForced) {
  BackendHarness h;
  const std::string socialOwner = socialLogin(h, socialToken(h, "1001"))["playFabId"];
  std::string ticket;
  const std::string device = deviceLogin(h, "device-1", ticket);

  const Reply refused = call(h, "link-social", {{"accessToken", socialToken(h, "1001")}, {"forceLink", false}}, ticket);
  EXPECT_EQ(refused.status, 409);
  EXPECT_EQ(refused.json()["error"], "SocialAlreadyLinked");
  // A refused link must change nothing, so the social user still reaches the first account.
  EXPECT_EQ(socialLogin(h, socialToken(h, "1001"))["playFabId"], socialOwner);

  EXPECT_EQ(call(h, "link-social", {{"accessToken", socialToken(h, "1001")}, {"forceLink", true}}, ticket).status, 200);
  EXPECT_EQ(socialLogin(h, socialToken(h, "1001"))["playFabId"], device) << "the forced link moved it";
  // Forcing overrides an existing link, not the check of the access token.
  EXPECT_EQ(call(h, "link-social", {{"accessToken", "made-up"}, {"forceLink", true}}, ticket).status, 401);
}

TEST(Friends, AreAddedListedAndRemovedWithLinkedSocialFriendsOnRequest) {
  BackendHarness h;
  std::string mine, bensTicket, chensTicket;
  const std::string asha = deviceLogin(h, "device-asha", mine);
  const std::string ben = socialLogin(h, socialToken(h, "1002"))["playFabId"];  // Asha's social friend
  const std::string chen = deviceLogin(h, "device-chen", chensTicket);
  // Gives Chen a display name equal to the account id, which the list entry below must show as
  // titleDisplayName.
  call(h, "display-name", {{"displayName", chen}}, chensTicket);
  // Ties the device account to social user 1001; through this link Ben, signed in as 1002, can
  // appear among Asha's social friends.
  ASSERT_EQ(call(h, "link-social", {{"accessToken", socialToken(h, "1001")}}, mine).status, 200);

  EXPECT_EQ(call(h, "friends/add", {{"friendPlayFabId", chen}}, mine).status, 200);
  EXPECT_EQ(call(h, "friends/add", {{"friendPlayFabId", "0000000000000000"}}, mine).status, 404);
  // Ben is left out here although he is a linked social friend, because the flag is false.
  const json plain = call(h, "friends/list", {{"includeSocialFriends", false}}, mine).json()["friends"];
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(plain[0], json({{"friendPlayFabId", chen}, {"titleDisplayName", chen}, {"socialId", ""}}));

  const json all = call(h, "friends/list", {{"includeSocialFriends", true}}, mine).json()["friends"];
  // Added friends come first and social ones after them, so Chen is entry 0 and Ben entry 1.
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1]["friendPlayFabId"], ben);
  EXPECT_EQ(all[1]["socialId"], "1002");

  // Chen added Asha back; one removal ends the friendship on both lists.
  EXPECT_EQ(call(h, "friends/add", {{"friendPlayFabId", asha}}, chensTicket).status, 200);
  ASSERT_EQ(call(h, "friends/list", json::object(), chensTicket).json()["friends"].size(), 1u);
  EXPECT_EQ(call(h, "friends/remove", {{"friendPlayFabId", chen}}, mine).status, 200);
  // The friendship is already gone, so repeating the removal gives 404.
  EXPECT_EQ(call(h, "friends/remove", {{"friendPlayFabId", chen}}, mine).status, 404);
  // Omitting includeSocialFriends leaves social friends out, so Asha's list is empty even though
  // Ben is still linked.
  EXPECT_TRUE(call(h, "friends/list", json::object(), mine).json()["friends"].empty());
  EXPECT_TRUE(call(h, "friends/list", json::object(), chensTicket).json()["friends"].empty());
}

}  // namespace
}  // namespace ludo::server::testing
