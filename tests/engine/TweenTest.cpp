/*
 * Checks the easing curves alone and then the tweens that run on the device's scheduler. A tween
 * turns elapsed time into progress, shapes it with a curve and hands a value to a callback on each
 * frame it is active. The tests collect those values and compare their number and the last one
 * exactly, because a tween must finish on its target and not merely near it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Device.h"
#include "engine/Easing.h"
#include "tests/support/World.h"

namespace ludo::test {
namespace {

using engine::Ease;
using engine::TweenLoop;
using engine::TweenSettings;

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
  for (Ease e :
       {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InCubic, Ease::OutCubic, Ease::InOutCubic,
        Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::InBack, Ease::OutBack, Ease::OutElastic, Ease::OutBounce}) {
    EXPECT_EQ(engine::ease(e, 0.0f), 0.0f) << static_cast<int>(e);
    EXPECT_EQ(engine::ease(e, 1.0f), 1.0f) << static_cast<int>(e);
    // Frames seldom land exactly on a tween's end, so progress beyond 1 has to be clamped.
    EXPECT_EQ(engine::ease(e, 7.0f), 1.0f) << "progress past the end is the end";
  }
}

TEST(ValueTweens, EndExactlyOnTheirTargetWhateverTheFrameTimeAndCurve) {
  struct Case {
    float from, to;
    double duration, step;
    Ease ease;
  };
  // In the third row, frames of 0.1 s pass 0.3 and then 0.4 against a duration of 0.33, so the
  // last update overshoots and must still deliver -3.7.
  const Case cases[] = {
      {0.1f, 0.3f, 1.0, 1.0 / 60, Ease::Linear},               // 0.1 + 0.2 is not 0.3 in floats
      {0.0f, 360.0f * 5 + 37, 4.0, 1.0 / 60, Ease::OutCubic},  // a wheel spin
      {10.0f, -3.7f, 0.33, 0.1, Ease::OutBack},                // frames that do not divide the duration
      {1.0f, 0.0f, 0.0, 1.0 / 60, Ease::InQuad},               // zero length: straight to the end
  };
  for (const Case& c : cases) {
    World world(WorldOptions{.step = c.step});
    std::vector<float> seen;
    int completions = 0;
    world.device().scheduler().tweenValue(
        nullptr, c.from, c.to, TweenSettings{.duration = c.duration, .ease = c.ease},
        [&](float v) { seen.push_back(v); }, [&] { ++completions; });
    // The extra second would reveal a repeated completion or a late update.
    world.run(c.duration + 1.0);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), c.to) << "from " << c.from << " to " << c.to;
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(world.device().scheduler().pendingCount(), 0u);
  }
}

TEST(ValueTweens, TakeTheirDurationInFramesAndWaitOutTheirDelay) {
  World world;
  std::vector<float> seen;
  world.device().scheduler().tween(nullptr, TweenSettings{.duration = 0.5, .delay = 0.25},
                                   [&](float t) { seen.push_back(t); });
  world.run(2.0);
  // 15 frames of delay produce nothing; then 30 frames to the end.
  ASSERT_EQ(seen.size(), 31u);
  // The frame that ends the delay reports progress 0, which makes 31 values and not 30.
  EXPECT_EQ(seen.front(), 0.0f);
  EXPECT_EQ(seen.back(), 1.0f);
}

TEST(ValueTweens, PingPongAndRestartLoopsEndWhereTheirLastPassEnds) {
  struct Case {
    TweenLoop loop;
    int passes;
    float last;
  };
  // Ping-pong runs 0 to 1 and back, so an even number of passes ends at 0 and an odd number at 1;
  // a restart loop ends at 1.
  for (const Case c :
       {Case{TweenLoop::PingPong, 2, 0.0f}, Case{TweenLoop::PingPong, 3, 1.0f}, Case{TweenLoop::Restart, 3, 1.0f}}) {
    World world;
    std::vector<float> seen;
    world.device().scheduler().tween(nullptr, TweenSettings{.duration = 0.5, .loop = c.loop, .passes = c.passes},
                                     [&](float t) { seen.push_back(t); });
    world.run(3.0);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), c.last);
    // Each 0.5-second pass takes 30 frames. Without a delay no separate starting value is
    // reported, so two passes give 60 values.
    EXPECT_EQ(seen.size(), static_cast<size_t>(30 * c.passes));
  }
}

TEST(ValueTweens, ACancelledTweenStopsWhereItWasAndNeverCompletes) {
  World world;
  float last = -1;
  bool completed = false;
  auto id = world.device().scheduler().tweenValue(
      nullptr, 0, 100, TweenSettings{.duration = 1.0}, [&](float v) { last = v; }, [&] { completed = true; });
  world.run(0.5);
  world.device().scheduler().cancelTween(id);
  const float stoppedAt = last;
  world.run(1.0);
  EXPECT_EQ(last, stoppedAt);
  // Half the duration gives about 50, and the tolerance of 2 covers one frame's movement, 100 / 60
  // or about 1.7.
  EXPECT_NEAR(stoppedAt, 50, 2);
  EXPECT_FALSE(completed);
}

}  // namespace
}  // namespace ludo::test
