// The account models from one side to the other: what ludo-server writes, the
// client's readers read back whole, and the bodies the client writes, the
// service reads back whole.
#include <gtest/gtest.h>

#include "platform/accounts/AccountAnswers.h"
#include "protocol/AccountModels.h"
#include "server/net/JsonExchange.h"

namespace ludo::protocol::accounts {
namespace {

// Runs a model through the service's own writer and keeps only the body, so every read below
// starts from the text the service would really send.
std::string sent(const auto& model) { return server::modelAnswer(200, model).body; }

template <class Request>
void expectRequestRoundTrip(const Request& request) {
  // The request is written, read by the service's reader and written again, and the two texts are
  // compared. A field the reader misses keeps its default, so the second text differs wherever the
  // test's value isn't that default.
  const std::string body = requestText(request);
  Request received;
  // A failure here leaves only this helper; the calling test goes on to its next request.
  ASSERT_TRUE(server::readRequest(nlohmann::json::parse(body), received)) << body;
  EXPECT_EQ(requestText(received), body);
}

TEST(AccountModelsRoundTrip, EveryAnswerTheServiceWritesIsReadBackWhole) {
  auto signIn = platform::readSignInAnswer(sent(SignedIn{"A1B2", "ticket", true}));
  ASSERT_TRUE(signIn);
  EXPECT_EQ(signIn->login.playFabId, "A1B2");
  EXPECT_EQ(signIn->sessionTicket, "ticket");
  EXPECT_TRUE(signIn->login.newlyCreated);

  // The permission travels as text and comes back as an enum, so the expected records are spelled
  // out in the client's own types.
  UserData data;
  data.data["Coins"] = {"120", "2026-01-02T03:04:05.678Z", std::string(kPrivate)};
  data.data["Name"] = {"Asha", "2026-01-02T03:04:05.000Z", std::string(kPublic)};
  auto records = platform::readUserDataAnswer(sent(data));
  ASSERT_TRUE(records);
  const platform::UserDataRecords expected = {
      {"Coins", {"120", "2026-01-02T03:04:05.678Z", platform::UserDataPermission::Private}},
      {"Name", {"Asha", "2026-01-02T03:04:05.000Z", platform::UserDataPermission::Public}}};
  EXPECT_EQ(*records, expected);

  // The second friend has no social id. It must come back as empty text and not make the reader
  // refuse the list.
  auto friends = platform::readFriendsAnswer(sent(Friends{{{"F1", "F1", "social-1"}, {"F2", "F2", ""}}}));
  ASSERT_TRUE(friends);
  ASSERT_EQ(friends->size(), 2u);
  EXPECT_EQ((*friends)[0].friendAccountId, "F1");
  EXPECT_EQ((*friends)[0].titleDisplayName, "F1");
  EXPECT_EQ((*friends)[0].socialId, "social-1");
  EXPECT_EQ((*friends)[1].socialId, "");

  EXPECT_EQ(platform::readRealtimeTokenAnswer(sent(RealtimeToken{"rt"})), "rt");
  // The answer names one instant twice: 1767323045678 ms is 2026-01-02T03:04:05.678Z. The reader
  // may use either field, but the milliseconds must survive.
  auto time = platform::readServerTimeAnswer(sent(ServerTime{"2026-01-02T03:04:05.678Z", 1767323045678}));
  ASSERT_TRUE(time);
  EXPECT_EQ(time->time_since_epoch(), std::chrono::milliseconds(1767323045678));
  // A reader that only wants to know whether the request succeeded takes an empty object as well
  // as one with fields in it.
  EXPECT_TRUE(platform::readDoneAnswer(sent(Empty{})));
  EXPECT_TRUE(platform::readDoneAnswer(sent(DisplayName{"Asha"})));

  // The status is handed over separately because the body holds only the error's name and message.
  auto refusal = platform::readRefusal(404, server::modelAnswer(404, Refusal{"AccountNotFound", "No account"}).body);
  EXPECT_EQ(refusal.httpStatus, 404);
  EXPECT_EQ(refusal.error, "AccountNotFound");
  EXPECT_EQ(refusal.errorMessage, "No account");
}

TEST(AccountModelsRoundTrip, TheServiceKeepsItsAnswerBytes) {
  // Keys sorted, as the service has always written them.
  EXPECT_EQ(sent(SignedIn{"A1", "t", false}), R"({"newlyCreated":false,"playFabId":"A1","sessionTicket":"t"})");
  EXPECT_EQ(sent(Empty{}), "{}");
  // The writer copies the time text as it stands; "x" is no time, yet it goes out unchanged.
  EXPECT_EQ(sent(ServerTime{"x", 5}), R"({"time":"x","unixMs":5})");
}

TEST(AccountModelsRoundTrip, EveryBodyTheClientWritesIsReadBackWhole) {
  expectRequestRoundTrip(CustomIdSignIn{"title", "device-1", true});
  expectRequestRoundTrip(EmailSignIn{"title", "a@b.example", "secret1"});
  expectRequestRoundTrip(SocialSignIn{"title", "token", true});
  expectRequestRoundTrip(LinkSocial{"token", true});
  expectRequestRoundTrip(RecoveryMail{"title", "a@b.example"});
  expectRequestRoundTrip(ResetPassword{"code", "secret2"});
  expectRequestRoundTrip(GetUserData{"A1", {"Coins", "Name"}});
  // An empty key list must survive the trip too, as a list with nothing in it.
  expectRequestRoundTrip(GetUserData{"A1", {}});
  // The service reads a body's object keys sorted, so these pairs are.
  expectRequestRoundTrip(UpdateUserData{{{"Avatar", "2"}, {"Coins", "5"}}, std::string(kPrivate)});
  expectRequestRoundTrip(DisplayName{"Asha"});
  expectRequestRoundTrip(ListFriends{true});
  expectRequestRoundTrip(FriendChange{"F1"});
  expectRequestRoundTrip(GetRealtimeToken{"app"});
  expectRequestRoundTrip(Empty{});
  // The callers' order of user-data pairs goes out as given.
  EXPECT_EQ(requestText(UpdateUserData{{{"Coins", "5"}, {"Avatar", "2"}}, std::string(kPublic)}),
            R"({"data":{"Coins":"5","Avatar":"2"},"permission":"Public"})");
}

}  // namespace
}  // namespace ludo::protocol::accounts
