// The one-hour lock of the video button runs on the server's clock: it keeps
// going across a restart, setting the device's clock back gains nothing, and
// without a server time it stands still.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "engine/Device.h"
#include "engine/Object.h"
#include "platform/services/Services.h"
#include "rewards/RewaredAdTimer.h"
#include "tests/rewards/ServerClock.h"
#include "tests/support/World.h"

namespace ludo {
namespace {

using std::chrono::minutes;
using std::chrono::seconds;
using testing::ServerClock;
using testing::ServerClockState;

class VideoCooldown : public ::testing::Test {
 protected:
  // Starts the app on `device`: the timer polls the (shared) server clock.
  RewaredAdTimer& startApp() {
    RewaredAdTimer* made = nullptr;
    world.on(0, [&] {
      world.device().services().accounts.emplace<ServerClock>(clock);
      made = &RewaredAdTimer::ensure();
      made->GetTime();
    });
    world.frame();
    return *made;
  }
  // Lets `span` pass on the server and on the device alike.
  void pass(std::chrono::seconds span) {
    clock->now += span;
    world.run(static_cast<double>(span.count()));
  }
  void startCooldown(RewaredAdTimer& timer) {
    world.on(0, [&] {
      timer.TimerOn = 1;
      world.device().prefs().setInt("Mode_1_TimerOn", 1);
      timer.StartTimer(timer.TimerValue);
    });
  }

  std::shared_ptr<ServerClockState> clock = std::make_shared<ServerClockState>();
  test::World world{test::WorldOptions{.storage = test::Storage::TempDir, .step = 0.5}};
};

TEST_F(VideoCooldown, RunsAnHourOfServerTimeAndEndsOnce) {
  RewaredAdTimer& timer = startApp();
  startCooldown(timer);
  pass(minutes(30));
  EXPECT_EQ(timer.TimerOn, 1);
  EXPECT_EQ(timer.simpleFormatted.substr(0, 5), "00:29");
  pass(minutes(30) + seconds(1));
  EXPECT_EQ(timer.TimerOn, 2);
  EXPECT_EQ(timer.simpleFormatted, "00:00:00");
  EXPECT_EQ(world.device().prefs().getInt("Mode_1_TimerOn"), 2);
}

TEST_F(VideoCooldown, SurvivesARestartAndTheDeviceClockSetBackADay) {
  RewaredAdTimer& first = startApp();
  startCooldown(first);
  pass(minutes(20));
  world.restart(0);
  // The player turns the device's clock back by a day; the server's goes on.
  world.device().time().setWallClock(world.device().time().wallClock() - 86400);
  pass(minutes(5));
  RewaredAdTimer& again = startApp();
  world.run(1);
  EXPECT_EQ(again.TimerOn, 1) << "the running cooldown is restored";
  EXPECT_EQ(again.simpleFormatted.substr(0, 5), "00:34")
      << "25 minutes of the hour are gone: " << again.simpleFormatted;
  pass(minutes(35));
  EXPECT_EQ(again.TimerOn, 2);
}

TEST_F(VideoCooldown, WithoutServerTimeNothingStartsAndTheCountdownStandsStill) {
  clock->down = true;
  RewaredAdTimer& timer = startApp();
  startCooldown(timer);
  world.on(0, [&] { EXPECT_EQ(timer.ReadTimestamp(timer.upgradeTimerKey, 0), 0) << "no end time without the server"; });
  clock->down = false;
  pass(seconds(11));  // the next poll brings the time; the first of the run sets the end an hour later
  EXPECT_EQ(timer.simpleFormatted.substr(0, 5), "00:59");
  clock->down = true;
  pass(seconds(11));
  const std::string frozen = timer.simpleFormatted;
  pass(minutes(10));
  EXPECT_EQ(timer.simpleFormatted, frozen) << "no server time, no countdown";
}

TEST(VideoCooldownText, ShowsHoursMinutesAndSecondsWithWholeDaysDropped) {
  EXPECT_EQ(RewaredAdTimer::GetRemainingTime(5'400'000), "01:30:00");
  EXPECT_EQ(RewaredAdTimer::GetRemainingTime(90'000'000), "01:00:00");
  EXPECT_EQ(RewaredAdTimer::GetRemainingTime(59'999), "00:00:59");
}

}  // namespace
}  // namespace ludo
