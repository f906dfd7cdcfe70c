/*
 * Feeds literal response bodies to the account answer readers and checks what they return, with no
 * client or network in between. A reader's result tests false when the body has the wrong shape,
 * while readRefusal gives back a filled error even for a body it cannot parse. The tests share no
 * state.
 */
#include <gtest/gtest.h>

#include "platform/accounts/AccountAnswers.h"

namespace ludo::platform {
namespace {

TEST(AccountAnswers, ReadASignInOnlyWithAnAccountAndATicket) {
  auto ok = readSignInAnswer(R"({"playFabId":"A1","sessionTicket":"s","newlyCreated":true})");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->login.playFabId, "A1");
  EXPECT_TRUE(ok->login.newlyCreated);
  auto plain = readSignInAnswer(R"({"playFabId":"A1","sessionTicket":"s"})");
  ASSERT_TRUE(plain);
  // A missing newlyCreated flag reads as false and does not make the answer invalid.
  EXPECT_FALSE(plain->login.newlyCreated);
}

TEST(AccountAnswers, RefuseAnswersOfTheWrongShape) {
  const char* signIns[] = {"",
                           "null",
                           "[]",
                           R"({"playFabId":"A1"})",
                           R"({"playFabId":"","sessionTicket":"s"})",
                           R"({"playFabId":1,"sessionTicket":"s"})"};
  for (const char* body : signIns) EXPECT_FALSE(readSignInAnswer(body)) << body;
  const char* records[] = {R"({})", R"({"data":[]})", R"({"data":{"Coins":"5"}})", R"({"data":{"Coins":{"value":5}}})"};
  for (const char* body : records) EXPECT_FALSE(readUserDataAnswer(body)) << body;
  const char* friends[] = {R"({"friends":{}})", R"({"friends":[{"titleDisplayName":"x"}]})"};
  for (const char* body : friends) EXPECT_FALSE(readFriendsAnswer(body)) << body;
  // The last value fits a 64-bit integer as milliseconds, but as nanoseconds it is about 1e19,
  // past the signed 64-bit limit of about 9.2e18.
  const char* times[] = {R"({"unixMs":"1"})", R"({"unixMs":-5})", R"({"unixMs":1e30})",
                         R"({"unixMs":99999999999999999})", R"({"unixMs":9999999999999})"};
  for (const char* body : times) EXPECT_FALSE(readServerTimeAnswer(body)) << body;
  EXPECT_FALSE(readRealtimeTokenAnswer(R"({"token":""})"));
  EXPECT_FALSE(readDoneAnswer("ok"));
  EXPECT_TRUE(readDoneAnswer("{}"));
}

TEST(AccountAnswers, ReadRecordsWithTheirVisibility) {
  auto records = readUserDataAnswer(R"({"data":{"Coins":{"value":"5","permission":"Private"},"Name":{"value":"A"}}})");
  ASSERT_TRUE(records);
  EXPECT_EQ(records->at("Coins").Value, "5");
  EXPECT_EQ(records->at("Coins").permission, UserDataPermission::Private);
  // A record without a permission reads as Public.
  EXPECT_EQ(records->at("Name").permission, UserDataPermission::Public);
}

TEST(AccountAnswers, ReadRefusalsFromTheBackendsWordsOrTheStatus) {
  auto known = readRefusal(401, R"({"error":"NotSignedIn","errorMessage":"Sign in again"})");
  EXPECT_EQ(known.httpStatus, 401);
  EXPECT_EQ(known.error, "NotSignedIn");
  EXPECT_EQ(known.errorMessage, "Sign in again");
  auto other = readRefusal(502, "<html>bad gateway</html>");
  // A body that is not JSON gives the general error name, and the status goes into the message.
  EXPECT_EQ(other.error, "ServiceError");
  EXPECT_NE(other.errorMessage.find("502"), std::string::npos);
}

}  // namespace
}  // namespace ludo::platform
