// The wheel, coin-reward and page requests of the REST client against a real
// ludo-server over HTTPS, including the 401 that sends the wheel and the ad
// reward back to the start scene.
#include <gtest/gtest.h>

#include <optional>

#include "core/NumberText.h"
#include "rest/RestClient.h"
#include "tests/accounts/support/ServerPhoneTest.h"

namespace ludo {
namespace {

using testing::ServerPhoneTest;

// The outcome of one request. Both members are empty while it is under way, and the callback that
// arrives fills its own.
template <class T>
struct Result {
  std::optional<T> value;
  std::optional<RestFailure> failure;
  bool done() const { return value || failure; }
};

class RewardRequests : public ServerPhoneTest {
 protected:
  // Turns a callback request into a plain return value by running the phone's frames until either
  // callback has fired. T can't be deduced from the call, so each caller names it.
  template <class T, class Call>
  Result<T> await(Call call) {
    // The callbacks share ownership of the result, so one that fires after the wait has given up
    // still writes to a living object.
    auto result = std::make_shared<Result<T>>();
    call(
        RestClient::current(), [result](const T& v) { result->value = v; },
        [result](const RestFailure& f) { result->failure = f; });
    // A time-out is noted but doesn't stop here; the caller gets an empty result, and its own
    // ASSERT ends the test.
    EXPECT_TRUE(phone->runUntil([&] { return result->done(); }));
    return *result;
  }

  // Signs a new phone number up through the auth API and keeps its "Auth".
  void signUp(const std::string& number) {
    auto user = await<Sinup>([&](RestClient rest, auto ok, auto fail) {
      rest.GetUser(Register{1, number, 1}, ok, fail);
    });
    ASSERT_TRUE(user.value);
    // A new number is answered with 101 and its user key. The key is stored before the profile
    // step, whose answer must be 104.
    ASSERT_EQ(user.value->rs, 101);
    RestStore::current().setUserKey(user.value->res.uk);
    auto profile = await<Sinup>([&](RestClient rest, auto ok, auto fail) {
      rest.VerifyMobileNumber(RefferScreen{number, "Asha", "LUDO2024", user.value->res.uk, 1}, ok, fail);
    });
    ASSERT_TRUE(profile.value);
    ASSERT_EQ(profile.value->rs, 104);
    // The code is fetched from the outbox only after the profile step has been answered.
    const std::string code = lastOtp();
    auto verified = await<OtpAnswer>([&](RestClient rest, auto ok, auto fail) {
      rest.VerifyOtp(Otp{number, code, user.value->res.uk, 1}, ok, fail);
    });
    ASSERT_TRUE(verified.value);
    ASSERT_EQ(verified.value->sinup.rs, 1);
    // A verified code doesn't by itself mean that the tokens could be read, so they are checked
    // before they are stored for later requests.
    ASSERT_TRUE(verified.value->tokens);
    RestStore::current().storeTokens(verified.value->tokens->res);
  }
};

TEST_F(RewardRequests, WheelLivesAndCoinRewardsAnswerWithMarkedRows) {
  signUp("9111111111");
  auto lives = await<SpinWheelData>([](RestClient rest, auto ok, auto fail) { rest.GetSpinLife(0, ok, fail); });
  ASSERT_TRUE(lives.value) << lives.failure->message;
  ASSERT_FALSE(lives.value->result_push.empty());
  EXPECT_EQ(lives.value->result_push[0].status, "TRUE");
  // The balance arrives as a floating-point number. The account starts with 1000, and the reward
  // of 10 below brings it to 1010.
  EXPECT_EQ(numberToInt(lives.value->result_push[0].current_coin_balance), 1000);

  auto coins = await<Deduct>([](RestClient rest, auto ok, auto fail) { rest.AddUserCoin(10, "giftButton", ok, fail); });
  ASSERT_TRUE(coins.value) << coins.failure->message;
  ASSERT_FALSE(coins.value->result_push.empty());
  // This endpoint marks success as "True" where the wheel says "TRUE", so an exact comparison has
  // to use the right spelling for each.
  EXPECT_EQ(coins.value->result_push[0].status, "True");
  EXPECT_EQ(numberToInt(coins.value->result_push[0].current_coin_balance), 1010);
}

TEST_F(RewardRequests, ABadTokenIsAnHttp401Failure) {
  (void)phone->device->credentials().set("Auth", "Bearer not-a-token");
  auto lives = await<SpinWheelData>([](RestClient rest, auto ok, auto fail) { rest.GetSpinLife(0, ok, fail); });
  ASSERT_TRUE(lives.failure);
  EXPECT_EQ(lives.failure->kind, RestFailureKind::HttpStatus);
  EXPECT_EQ(lives.failure->httpStatus, 401);
  auto coins = await<Deduct>([](RestClient rest, auto ok, auto fail) { rest.AddUserCoin(10, "unknown", ok, fail); });
  ASSERT_TRUE(coins.failure);
  EXPECT_EQ(coins.failure->httpStatus, 401);
}

TEST_F(RewardRequests, StaticPagesArePlainTextWithoutSignIn) {
  // No sign-up comes first, so these requests go out without a token. A first character other than
  // '{' shows that the page isn't a JSON object.
  for (int page : {1, 2}) {
    auto text =
        await<std::string>([page](RestClient rest, auto ok, auto fail) { rest.GetStaticPages(page, ok, fail); });
    ASSERT_TRUE(text.value) << page;
    EXPECT_FALSE(text.value->empty());
    EXPECT_NE(text.value->front(), '{');
  }
}

TEST_F(RewardRequests, ANetworkFailureHasNoStatus) {
  // With the server gone no HTTP answer can arrive. The failure kind tells this apart from a
  // refusal, and the status stays 0.
  server->kill();
  auto tables = await<Bet>([](RestClient rest, auto ok, auto fail) { rest.GetTableBet(ok, fail); });
  ASSERT_TRUE(tables.failure);
  EXPECT_EQ(tables.failure->kind, RestFailureKind::Network);
  EXPECT_EQ(tables.failure->httpStatus, 0);
}

}  // namespace
}  // namespace ludo
