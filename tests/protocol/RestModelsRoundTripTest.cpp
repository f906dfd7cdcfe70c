// The REST models from one side to the other: what ludo-server writes, the
// client's readers read back whole, and the bodies the client writes, the
// service reads back whole.
#include <gtest/gtest.h>

#include "protocol/RestModels.h"
#include "rest/AnswerModels.h"
#include "rest/RequestModels.h"
#include "server/net/JsonExchange.h"

namespace ludo::protocol::rest {
namespace {

// What the service sends for `model`, read by `read` and written again, is what it sent.
template <class Model, class Read>
void expectAnswerRoundTrip(const Model& model, Read read) {
  const std::string sent = server::modelAnswer(200, model).body;
  auto received = read(sent);
  ASSERT_TRUE(received) << sent;
  EXPECT_EQ(answerText(*received), sent);
}

template <class Request>
void expectRequestRoundTrip(const Request& sent) {
  const std::string body = requestText(sent);
  Request received;
  ASSERT_TRUE(server::readRequest(nlohmann::json::parse(body), received)) << body;
  EXPECT_EQ(requestText(received), body);
}

TEST(RestModelsRoundTrip, EveryAnswerTheServiceWritesIsReadBackWhole) {
  Sinup signedIn{1, {"access", "Asha", "pic", "uk-9", "Bearer", "refresh", true}};
  expectAnswerRoundTrip(signedIn, &readSignUpAnswer);
  auto tokens = readResData(server::modelAnswer(200, signedIn).body);
  ASSERT_TRUE(tokens);
  EXPECT_EQ(tokens->res.tkn, "access");
  EXPECT_EQ(tokens->res.token_type, "Bearer");
  EXPECT_EQ(tokens->res.refresh_token, "refresh");
  expectAnswerRoundTrip(Sinup{107, {}}, &readSignUpAnswer);

  expectAnswerRoundTrip(Bet{{{1, "Two Player", 50, 90}, {2, "Four Player", 100.5, 350}}}, &readBet);
  expectAnswerRoundTrip(Deduct{{{70, "True", "Entry fee taken", "Aarav", "Priya", "Rohan"}}}, &readDeduct);
  expectAnswerRoundTrip(Info{{{"Ravi", 120, 40, 300, 20, 2, "R1", 1, 7, "TRUE"}}}, &readInfo);
  expectAnswerRoundTrip(UpdateData{{{160, 80, 20, 3, 1, 8, "TRUE", ""}}}, &readUpdateData);
  expectAnswerRoundTrip(AppVersion{{{1, "10", "13", "TRUE"}}}, &readAppVersion);
  expectAnswerRoundTrip(AppVersion{}, &readAppVersion);
  expectAnswerRoundTrip(SpinWheelData{{{2, 1800, 1, "2026-01-02T03:04:05Z", 220, "TRUE", ""}}}, &readSpinWheelData);
}

TEST(RestModelsRoundTrip, TheServiceKeepsItsAnswerBytes) {
  // Keys sorted, a refusal's name as null, whole coins without a fraction.
  EXPECT_EQ(server::modelAnswer(200, Sinup{3, {.uk = "uk-1"}}).body,
            R"({"res":{"img":"","isprofileactivated":false,"nm":null,"refresh_token":"","tkn":"","token_type":"",)"
            R"("uk":"uk-1"},"rs":3})");
  EXPECT_EQ(server::modelAnswer(400, Refusal{3, "Amount must be 0 or more"}).body,
            R"({"message":"Amount must be 0 or more","rs":3})");
  // A refused row carries its reason for people; the game reads the row without it.
  UpdateData refused{{{160, 80, 20, 3, 1, 8, "FALSE", "No entry fee was paid"}}};
  const std::string sent = server::modelAnswer(200, refused).body;
  EXPECT_EQ(sent, R"({"result_push":[{"bonusamount":20,"coins":160,"four_player_count":1,"game_played_count":8,)"
                  R"("message":"No entry fee was paid","status":"FALSE","two_player_count":3,"winammont":80}]})");
  auto read = readUpdateData(sent);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->result_push[0].status, "FALSE");
  EXPECT_EQ(read->result_push[0].message, "");
}

TEST(RestModelsRoundTrip, EveryBodyTheClientWritesIsReadBackWhole) {
  expectRequestRoundTrip(Register{1, "9876543210", 4});
  expectRequestRoundTrip(RefferScreen{"9876543210", "Asha", "HOUSE1", "uk-1", 4});
  expectRequestRoundTrip(RefferScreen{});
  expectRequestRoundTrip(Otp{"9876543210", "123456", "uk-1", 4});
}

}  // namespace
}  // namespace ludo::protocol::rest
