// The wheel and the rewarded videos on the real menu against a real
// ludo-server: the prize and the balance are the server's, the last spin
// starts the countdown and its reminder, and every path of the video
// fallback pays the reward once, only after a video watched to its end.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/Device.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "platform/ads/SimulatedAdSdk.h"
#include "platform/notifications/RecordingNotifications.h"
#include "platform/services/Services.h"
#include "protocol/WheelSlices.h"
#include "rest/RestClient.h"
#include "rest/RestStore.h"
#include "rewards/FortuneWheelManager.h"
#include "rewards/RewaredAdTimer.h"
#include "scenes/MenuSceneBuilder.h"
#include "tests/accounts/support/ServerPhoneTest.h"

namespace ludo {
namespace {

using platform::AdNetworkSettings;
using platform::AdSettings;
using testing::ServerPhoneTest;

// Plays the signed-in menu through clicks on object paths and compares what it shows with what the
// server reports. Set-up signs a player up over REST, swaps in recorded notifications and
// simulated ads, then loads the menu scene, so the menu starts with a stored key and tokens. The
// tests advance the phone frame by frame, since answers, animations and videos progress only while
// it runs. Balances are read through a separate server query, never taken from the menu under
// test.
class MenuRewards : public ServerPhoneTest {
 protected:
  void SetUp() override {
    ServerPhoneTest::SetUp();
    // `dev()` dereferences `phone`, so nothing below may run when the base set-up left it null.
    if (!phone) return;
    signUp("9222222222");
    notifications = &dev().services().notifications.emplace<platform::RecordingNotifications>();
    useNetworks({{"a", 1, 0, 0.2}, {"b", 1, 0, 0.2}, {"c", 1, 0, 0.2}});
    // An empty scene is enough: the last test checks only the name of the active scene.
    dev().scenes().registerScene("LoginSplash", [] {});
    scenes::MenuSceneBuilder::registerOn(dev());
    dev().scenes().loadScene("MenuScene");
    phone->runFrames(30);
  }
  engine::Device& dev() { return *phone->device; }

  // Replaces the ad service as a whole, so it can be called again in mid-test to change the
  // networks. List order is the fallback order. In each entry the second value 0 means no fill,
  // and the third value 1 makes the video fail halfway.
  void useNetworks(std::vector<AdNetworkSettings> networks) {
    AdSettings settings;
    settings.networks = std::move(networks);
    settings.videoSeconds = 1.0;
    dev().services().ads.emplace<platform::SimulatedAdSdk>(dev(), settings);
  }

  template <class T, class Call>
  std::optional<T> await(Call call) {
    // Result and flag are shared with the callbacks, so an answer that arrives after the wait has
    // given up still writes to live memory.
    auto result = std::make_shared<std::optional<T>>();
    auto failed = std::make_shared<bool>(false);
    call(
        RestClient::current(), [result](const T& v) { *result = v; }, [failed](const RestFailure&) { *failed = true; });
    // A reported failure also ends the wait and passes this check; only silence fails it. Callers
    // must therefore test the returned optional, which is empty in both cases.
    EXPECT_TRUE(phone->runUntil([&] { return result->has_value() || *failed; }));
    return *result;
  }
  // Three calls in fixed order: the first yields the user key that the other two send, and the
  // one-time code is read only once the profile call has succeeded. An ASSERT here leaves this
  // helper alone, not the caller.
  void signUp(const std::string& number) {
    auto user = await<Sinup>([&](RestClient rest, auto ok, auto fail) {
      rest.GetUser(Register{1, number, 1}, ok, fail);
    });
    ASSERT_TRUE(user);
    RestStore::current().setUserKey(user->res.uk);
    auto profile = await<Sinup>([&](RestClient rest, auto ok, auto fail) {
      rest.VerifyMobileNumber(RefferScreen{number, "Asha", "LUDO2024", user->res.uk, 1}, ok, fail);
    });
    ASSERT_TRUE(profile);
    const std::string code = lastOtp();
    auto verified = await<OtpAnswer>([&](RestClient rest, auto ok, auto fail) {
      rest.VerifyOtp(Otp{number, code, user->res.uk, 1}, ok, fail);
    });
    // An answer can arrive without tokens, so both levels are checked before they are
    // dereferenced.
    ASSERT_TRUE(verified && verified->tokens);
    RestStore::current().storeTokens(verified->tokens->res);
  }
  // The server's word on the balance and the lives.
  WheelData serverWheel() {
    // Asking with 0 must not use up a spin: the first test calls this before spinning and still
    // expects 2 lives after the first spin.
    auto answer = await<SpinWheelData>([](RestClient rest, auto ok, auto fail) { rest.GetSpinLife(0, ok, fail); });
    EXPECT_TRUE(answer && !answer->result_push.empty());
    // A failed query is recorded above and yields default values, so the test goes on instead of
    // dereferencing an empty answer.
    return answer && !answer->result_push.empty() ? answer->result_push.front() : WheelData{};
  }

  engine::Object* shown(const std::string& path) {
    engine::Object* o = engine::Object::find(path);
    return o && o->activeInHierarchy() ? o : nullptr;
  }
  // Refuses a missing or hidden target, so asserting a click also asserts visibility. The two
  // frames let the click take effect before the caller looks at the result.
  bool click(const std::string& path) {
    engine::Object* o = shown(path);
    if (!o) return false;
    dev().input().clickOn(*o);
    phone->runFrames(2);
    return true;
  }
  // Unlike `shown`, this also reads hidden objects. The placeholder lets a wait keep polling until
  // the text exists.
  std::string text(const std::string& path) {
    engine::Object* o = engine::Object::find(path);
    auto* t = o ? o->getComponent<engine::Text>() : nullptr;
    return t ? t->text : "<none>";
  }
  std::string menuCoins() { return text("Canvas/TopBar/Coins/CoinsText"); }
  // Counts log lines since the last clear. The colon after the name keeps "a" from matching a
  // longer name that starts with it.
  int showsBy(const std::string& network) {
    int count = 0;
    for (const std::string& line : dev().log().lines())
      if (line.find("Ad network " + network + ": showing a rewarded video") != std::string::npos) ++count;
    return count;
  }
  // Watches the running video to its end and closes it; false when none shows.
  bool watchToTheEnd() {
    if (!phone->runUntil([&] { return shown("AdLayer/AdOverlay") != nullptr; })) return false;
    phone->runFrames(80);  // a 1-second video
    return click("AdLayer/AdOverlay/CloseButton");
  }

  platform::RecordingNotifications* notifications = nullptr;
};

TEST_F(MenuRewards, ASpinCreditsTheServersPrizeAndTheLastLifeStartsTheCountdown) {
  ASSERT_TRUE(click("Canvas/WheelButton"));
  ASSERT_TRUE(phone->runUntil([&] { return text("Canvas/Spin/Panel/lifeCount") == "3"; }));
  FortuneWheelManager* wheel = FortuneWheelManager::Instance();
  ASSERT_NE(wheel, nullptr);
  int balance = serverWheel().current_coin_balance;
  for (int spin = 0; spin < 3; ++spin) {
    SCOPED_TRACE(spin);
    ASSERT_TRUE(click("Canvas/Spin/Panel/SpinButton"));
    // The start must be seen first; otherwise the later wait for the disc to stop could pass
    // before it had moved.
    ASSERT_TRUE(phone->runUntil([&] { return wheel->spinning(); }));
    phone->runFrames(60);
    EXPECT_TRUE(wheel->spinning()) << "the disc turns for four seconds";
    ASSERT_TRUE(phone->runUntil([&] { return !wheel->spinning(); }));
    phone->runFrames(5);
    const WheelData server = serverWheel();
    // The prize is inferred from two server balances: 1000 before and 1250 after would mean 250.
    // `balance` then moves on for the next spin.
    const int prize = static_cast<int>(server.current_coin_balance) - balance;
    balance = static_cast<int>(server.current_coin_balance);
    EXPECT_EQ(menuCoins(), std::to_string(balance)) << "the menu shows the server's balance";
    EXPECT_EQ(server.remainingLife, 2 - spin);
    // The disc stopped on a slice that pays exactly what the server credited.
    const int angle = static_cast<int>(std::lround(wheel->discAngle()));
    bool onAPayingSlice = false;
    // Eight sectors are 45 degrees each, and 22 is half of that rounded down, so the disc must
    // rest near a sector's middle. An angle that matches no sector leaves the flag false.
    for (int j = 0; j < 8; ++j)
      if (FortuneWheelManager::sectorEndAngle(j, 8) - 22 == angle)
        onAPayingSlice = protocol::rest::kWheelSlices[static_cast<size_t>(j)].coins == prize;
    EXPECT_TRUE(onAPayingSlice) << "angle " << angle << ", prize " << prize;
    phone->runFrames(120);  // the result shows after the coins fly
    const std::string popup = prize > 0 ? "Canvas/Spin/Panel/winCoinsPopup" : "Canvas/Spin/Panel/looseCoinsPopup";
    ASSERT_TRUE(shown(popup));
    if (prize > 0) { EXPECT_EQ(text(popup + "/Text"), "You Got " + std::to_string(prize) + " Coins!"); }
    // The popup is closed before the next round presses the spin button again.
    ASSERT_TRUE(click(popup + "/OkButton"));
  }
  phone->runFrames(5);
  EXPECT_TRUE(shown("Canvas/Spin/Panel/NextTurnTimerWrapper")) << "no spin left: the countdown shows";
  EXPECT_EQ(text("Canvas/Spin/Panel/NextTurnTimerWrapper/NextFreeTurnTimerText").substr(0, 3), "00:");
  // Exactly one after three spins: the earlier spins must not schedule reminders of their own.
  ASSERT_EQ(notifications->scheduled().size(), 1u);
  const platform::Notification reminder = notifications->scheduled().front();
  EXPECT_EQ(reminder.text, "Get your free spin!");
  // The server's hour runs from the first spin; the device's clock is virtual and ran a few seconds ahead since.
  const double untilReminder = reminder.fireAt - dev().time().wallClock();
  EXPECT_GT(untilReminder, 3500);
  EXPECT_LE(untilReminder, 3600);

  // Without a spin the button offers a video; watched, it adds one on the server.
  EXPECT_TRUE(click("Canvas/Spin/Panel/SpinButton"));
  ASSERT_TRUE(shown("Canvas/Spin/Panel/watchAdsPopup"));
  ASSERT_TRUE(click("Canvas/Spin/Panel/watchAdsPopup/WatchButton"));
  ASSERT_TRUE(watchToTheEnd());
  ASSERT_TRUE(phone->runUntil([&] { return text("Canvas/Spin/Panel/lifeCount") == "1"; }));
  EXPECT_EQ(serverWheel().remainingLife, 1);
  EXPECT_EQ(serverWheel().current_coin_balance, balance) << "a video for a spin pays no coins";
}

TEST_F(MenuRewards, EveryFallbackPathPaysOnceAndOnlyAfterACompletedVideo) {
  struct Case {
    const char* name;
    std::vector<AdNetworkSettings> networks;
    const char* shownBy;  // the network whose video is watched to its end; "" none
    int paid;
  };
  const Case cases[] = {
      {"the first has no fill", {{"a", 0, 0, 0.2}, {"b", 1, 0, 0.2}, {"c", 1, 0, 0.2}}, "b", 100},
      {"the first two have no fill", {{"a", 0, 0, 0.2}, {"b", 0, 0, 0.2}, {"c", 1, 0, 0.2}}, "c", 100},
      {"none has fill", {{"a", 0, 0, 0.2}, {"b", 0, 0, 0.2}, {"c", 0, 0, 0.2}}, "", 0},
      {"the first fails halfway", {{"a", 1, 1, 0.2}, {"b", 1, 0, 0.2}}, "b", 100},
      {"all fail halfway", {{"a", 1, 1, 0.2}, {"b", 1, 1, 0.2}}, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    useNetworks(c.networks);
    // A paid case leaves this at 1, which would lock the video button for the next case.
    RewaredAdTimer::Instance()->TimerOn = 0;  // the last case's cooldown is over
    phone->runFrames(2);
    const int before = static_cast<int>(serverWheel().current_coin_balance);
    // Cleared for each case, so `showsBy` counts only this case's videos.
    dev().log().clear();
    ASSERT_TRUE(click("Canvas/menuCanvas/guiSliders"));
    phone->runFrames(20);
    ASSERT_TRUE(click("Canvas/DailyVideo/Panel/WatchButton"));
    if (*c.shownBy) {
      // Every video that fails is abandoned before its end; the one that plays on is watched.
      ASSERT_TRUE(phone->runUntil([&] { return showsBy(c.shownBy) == 1; }));
      // Waiting for the named network first matters when "a" fails halfway: its overlay appears
      // before that of "b" and would otherwise be taken for the video to watch.
      ASSERT_TRUE(watchToTheEnd());
    } else {
      ASSERT_TRUE(phone->runUntil([&] { return text("Canvas/Notice") == "No video is available right now"; }));
    }
    // Lets outstanding work finish before the balance is read, so a second payment would show up
    // as 200 instead of 100.
    phone->settle();
    phone->runFrames(10);
    const int after = static_cast<int>(serverWheel().current_coin_balance);
    EXPECT_EQ(after - before, c.paid);
    EXPECT_EQ(menuCoins(), std::to_string(after));
    EXPECT_EQ(RewaredAdTimer::Instance()->TimerOn, c.paid > 0 ? 1 : 0) << "a paid video locks the button for an hour";
  }
}

TEST_F(MenuRewards, AVideoClosedBeforeItsEndPaysNothing) {
  const int before = static_cast<int>(serverWheel().current_coin_balance);
  ASSERT_TRUE(click("Canvas/menuCanvas/guiSliders"));
  phone->runFrames(20);
  ASSERT_TRUE(click("Canvas/DailyVideo/Panel/WatchButton"));
  ASSERT_TRUE(phone->runUntil([&] { return shown("AdLayer/AdOverlay") != nullptr; }));
  // Closed as soon as the overlay appears, well within the one-second video.
  ASSERT_TRUE(click("AdLayer/AdOverlay/CloseButton"));
  phone->settle();
  EXPECT_EQ(static_cast<int>(serverWheel().current_coin_balance), before);
  // "b" is next in line after "a", so a fallback would have shown its video.
  EXPECT_EQ(showsBy("b"), 0) << "the player's own close is not a failure to fall back from";
}

TEST_F(MenuRewards, ASignInTheServerNoLongerKnowsGoesBackToTheStartScene) {
  RestStore::current().signOut();
  // The menu was loaded while signed in, so it is the wheel's request that must lead back to the
  // start scene.
  ASSERT_TRUE(click("Canvas/WheelButton"));
  ASSERT_TRUE(phone->runUntil([&] { return dev().scenes().activeScene() == "LoginSplash"; }));
}

}  // namespace
}  // namespace ludo
