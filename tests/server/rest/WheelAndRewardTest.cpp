// Fortune-wheel lives, wheel prizes and rewarded-video coins over HTTPS: a
// prize only by spending a free spin and never above the top prize; adding
// spins and coins is capped and rate-limited per player.
#include <gtest/gtest.h>

#include "protocol/WheelSlices.h"
#include "tests/server/rest/BackendHarness.h"

namespace ludo::server::testing {
namespace {

using nlohmann::json;

// Each test starts with a fresh backend and a player with 1000 coins and a full wheel of two
// lives. Small limits keep the tests short, and time passes only through `h.advance` as far as the
// tests control it.
class WheelAndReward : public ::testing::Test {
 protected:
  WheelAndReward() : h(config()) { authorization = h.signUp("9876543210"); }

  static BackendConfig config() {
    BackendConfig c = BackendConfig::defaults();
    c.initialCoins = 1000;
    c.wheelTopPrize = 500;
    c.wheelMaxLives = 2;
    c.wheelLifeSeconds = 3600;
    // The limits are a count and a number of seconds: three added spins and two video rewards per
    // hour.
    c.addSpinLife = {3, 3600};
    c.addUserCoin = {2, 3600};
    c.maxCoinReward = 10;
    return c;
  }
  Reply call(const std::string& target) { return h.game(target, authorization); }
  // Only for answers that carry a `result_push` row; tests of refused queries use `call` and look
  // at the status.
  json spin(int amount) { return call("Ludo/GetSpinLife?Amount=" + std::to_string(amount)).json()["result_push"][0]; }

  BackendHarness h;
  std::string authorization;
};

TEST_F(WheelAndReward, OpeningTheWheelShowsFullLivesAndSpendsNothing) {
  const json opened = spin(0);
  EXPECT_EQ(opened["status"], "TRUE");
  EXPECT_EQ(opened["remainingLife"], 2);
  EXPECT_EQ(opened["canAddLife"], 0);
  EXPECT_EQ(opened["nextLifeinsec"], 0);
  EXPECT_EQ(opened["lastPlayed"], "");
  EXPECT_EQ(opened["current_coin_balance"], 1000);
  // The second opening would show 1 if the first had spent a life.
  EXPECT_EQ(spin(0)["remainingLife"], 2);
}

TEST_F(WheelAndReward, APrizeSpendsOneSpinAndLivesGrowBackOnePerPeriod) {
  const json first = spin(300);
  EXPECT_EQ(first["status"], "TRUE");
  EXPECT_EQ(first["remainingLife"], 1);
  EXPECT_EQ(first["canAddLife"], 1);
  EXPECT_EQ(first["nextLifeinsec"], 3600);
  EXPECT_EQ(first["current_coin_balance"], 1300);
  EXPECT_FALSE(first["lastPlayed"].get<std::string>().empty());

  h.advance(std::chrono::seconds(600));
  const json second = spin(500);
  EXPECT_EQ(second["remainingLife"], 0);
  // The 600 seconds already waited count: 3600 - 600 = 3000. The second spin does not restart the
  // period.
  EXPECT_EQ(second["nextLifeinsec"], 3000) << "the period runs from the first spin";

  const json none = spin(100);
  EXPECT_EQ(none["status"], "FALSE");
  // Both prizes are in the balance, 1000 + 300 + 500 = 1800, and the refused 100 is not.
  EXPECT_EQ(none["current_coin_balance"], 1800);

  // Together with the 600 seconds before, this completes the first period of 3600, so exactly one
  // life is back.
  h.advance(std::chrono::seconds(3000));
  EXPECT_EQ(spin(0)["remainingLife"], 1);
  // Five more periods would make six lives without the cap of two.
  h.advance(std::chrono::seconds(3600 * 5));
  EXPECT_EQ(spin(0)["remainingLife"], 2) << "lives never grow beyond the maximum";
}

TEST_F(WheelAndReward, AnAmountAboveTheTopPrizeIsRefusedAndKeepsTheSpin) {
  // 501 is one above the configured top prize. It is a valid number, so the refusal comes in the
  // body, while a negative, non-numeric or missing amount gets 400.
  const json refused = spin(501);
  EXPECT_EQ(refused["status"], "FALSE");
  EXPECT_EQ(refused["remainingLife"], 2);
  EXPECT_EQ(refused["current_coin_balance"], 1000);
  EXPECT_EQ(call("Ludo/GetSpinLife?Amount=-5").status, 400);
  EXPECT_EQ(call("Ludo/GetSpinLife?Amount=ten").status, 400);
  EXPECT_EQ(call("Ludo/GetSpinLife").status, 400);
  EXPECT_EQ(spin(0)["current_coin_balance"], 1000);
}

TEST_F(WheelAndReward, TheServerDrawsTheSpinAndCreditsExactlyItsSlice) {
  int balance = 1000;
  // The two lives allow two draws, and `lives` is the number that must remain after each: 1, then
  // 0.
  for (int lives = 1; lives >= 0; --lives) {
    const json spun = call("Ludo/SpinWheel").json()["result_push"][0];
    ASSERT_EQ(spun["status"], "TRUE");
    const int slice = spun["wonSlice"];
    // The range is asserted before the slice is used as an index below, because a bad value would
    // read outside the array.
    ASSERT_GE(slice, 0);
    ASSERT_LT(slice, static_cast<int>(protocol::rest::kWheelSlices.size()));
    // The draw is random, so the expected prize is computed from the slice the server named, cut
    // to the top prize of 500.
    const int prize = std::min(protocol::rest::kWheelSlices[static_cast<size_t>(slice)].coins, 500);  // top prize
    EXPECT_EQ(spun["wonCoins"], prize);
    balance += prize;
    EXPECT_EQ(spun["current_coin_balance"], balance);
    EXPECT_EQ(spun["remainingLife"], lives);
  }
  const json none = call("Ludo/SpinWheel").json()["result_push"][0];
  EXPECT_EQ(none["status"], "FALSE");
  EXPECT_EQ(none["wonSlice"], -1);
  EXPECT_EQ(none["current_coin_balance"], balance) << "no spin left: nothing is drawn or paid";
  EXPECT_EQ(h.game("Ludo/SpinWheel", "Bearer not-a-token").status, 401);
}

TEST(WheelSlices, TheDrawFindsTheFirstSliceWhoseRunningWeightReachesIt) {
  // The second number is the weight, so the running sums are 50 and 100: draws 1 to 50 fall in the
  // first slice and 51 to 100 in the second.
  const protocol::rest::WheelSlice halves[] = {{10, 50}, {20, 50}};
  EXPECT_EQ(protocol::rest::sliceForDraw(halves, 1), 0);
  EXPECT_EQ(protocol::rest::sliceForDraw(halves, 50), 0);
  EXPECT_EQ(protocol::rest::sliceForDraw(halves, 51), 1);
  EXPECT_EQ(protocol::rest::sliceForDraw(halves, 99), 1);
  // A draw of 0 is below the first sum and gives slice 0; 1000 is beyond the total, no sum reaches
  // it, and the function falls back to slice 0.
  EXPECT_EQ(protocol::rest::sliceForDraw(halves, 0), 0);
  EXPECT_EQ(protocol::rest::sliceForDraw(halves, 1000), 0);
}

TEST_F(WheelAndReward, AWatchedVideoAddsASpinUpToTheMaximum) {
  // Two spins empty the wheel, so the first two additions have room and the third meets the
  // maximum. Three additions still fit the hourly limit.
  spin(100);
  spin(100);
  json added = call("Ludo/AddSpinLife").json()["result_push"][0];
  EXPECT_EQ(added["status"], "TRUE");
  EXPECT_EQ(added["remainingLife"], 1);
  added = call("Ludo/AddSpinLife").json()["result_push"][0];
  EXPECT_EQ(added["remainingLife"], 2);
  EXPECT_EQ(added["canAddLife"], 0);
  added = call("Ludo/AddSpinLife").json()["result_push"][0];
  EXPECT_EQ(added["remainingLife"], 2) << "a full wheel takes no more spins";
}

TEST_F(WheelAndReward, AddingSpinsIsRateLimitedPerPlayer) {
  // The wheel is full throughout, yet all three calls count towards the limit, whether or not they
  // add a life.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(call("Ludo/AddSpinLife").status, 200);
  const Reply limited = call("Ludo/AddSpinLife");
  EXPECT_EQ(limited.status, 429);
  EXPECT_EQ(limited.json().value("rs", -1), 0);

  const std::string other = h.signUp("9111111111");
  EXPECT_EQ(h.game("Ludo/AddSpinLife", other).status, 200) << "another player has their own limit";

  // One second past the window of 3600 the first player may add spins again.
  h.advance(std::chrono::seconds(3601));
  EXPECT_EQ(call("Ludo/AddSpinLife").status, 200);
}

TEST_F(WheelAndReward, AVideoRewardAddsAtMostItsCoinsAndIsRateLimited) {
  const json paid = call("Ludo/AddUserCoin?Amount=10&identifier=giftButton").json()["result_push"][0];
  EXPECT_EQ(paid["status"], "True");
  EXPECT_EQ(paid["current_coin_balance"], 1010);

  // 11 is just above the largest reward of 10. The refusal leaves the balance alone and does not
  // use up one of the two rewards, as the later successful call shows.
  const json tooMuch = call("Ludo/AddUserCoin?Amount=11&identifier=giftButton").json()["result_push"][0];
  EXPECT_EQ(tooMuch["status"], "False");
  EXPECT_EQ(tooMuch["current_coin_balance"], 1010);

  EXPECT_EQ(call("Ludo/AddUserCoin?Amount=10&identifier=elsewhere").status, 400);
  EXPECT_EQ(call("Ludo/AddUserCoin?Amount=0&identifier=unknown").status, 400);
  // This is only the second reward counted, since the refused amount and the two malformed
  // requests before it were not; the next request exceeds the limit of two.
  EXPECT_EQ(call("Ludo/AddUserCoin?Amount=10&identifier=addMoreCoins").status, 200);
  EXPECT_EQ(call("Ludo/AddUserCoin?Amount=10&identifier=unknown").status, 429);
  // Two paid rewards of 10 on top of 1000 give 1020.
  EXPECT_EQ(h.game("Ludo/GetUserData", authorization).json()["result_push"][0]["coins"], 1020);
}

}  // namespace
}  // namespace ludo::server::testing
