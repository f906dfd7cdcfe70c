/*
 * Schedules named callbacks, through a component or directly on the device's scheduler, advances
 * simulated time, and checks which ones ran, how often and on which frame. Calls made through a
 * component belong to it, so names are matched per owner and pending calls vanish with it. Exact
 * counts are possible because the world moves in fixed steps, 1/60 s unless a case sets another.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Device.h"
#include "engine/Object.h"
#include "tests/support/World.h"

namespace ludo::test {
namespace {

using engine::Object;

struct Plain : engine::Component {};

// A component on a fresh object in device 0 of `world`.
Plain* makeComponent(World& world, const char* name = "Owner") {
  Plain* c = nullptr;
  // Object::create takes no device argument, so it is called inside world.on(0, ...). The pointer
  // is valid on return because the lambda has already run by then.
  world.on(0, [&] { c = Object::create(name)->addComponent<Plain>(); });
  return c;
}

TEST(DelayedCalls, RunOnTheFrameTheirDelayEnds) {
  World world;
  Plain* c = makeComponent(world);
  std::vector<int64_t> frames;
  c->invoke("Hide", 1.0, [&] { frames.push_back(world.device().time().frameCount()); });
  EXPECT_TRUE(c->isInvoking("Hide"));
  // Running twice the delay would expose a second call as an extra entry.
  world.run(2.0);
  // 60 frames of 1/60 s add up to slightly less than 1.0 in doubles; the call
  // must still come on frame 60, not 61.
  EXPECT_EQ(frames, (std::vector<int64_t>{60}));
  EXPECT_FALSE(c->isInvoking("Hide"));
}

TEST(DelayedCalls, CancelByNameLeavesOtherNamesAndOtherOwnersAlone) {
  World world;
  Plain* a = makeComponent(world, "A");
  Plain* b = makeComponent(world, "B");
  std::vector<std::string> ran;
  a->invoke("Hide", 0.5, [&] { ran.push_back("a.Hide"); });
  a->invoke("Show", 0.5, [&] { ran.push_back("a.Show"); });
  b->invoke("Hide", 0.5, [&] { ran.push_back("b.Hide"); });
  a->cancelInvoke("Hide");
  EXPECT_FALSE(a->isInvoking("Hide"));
  EXPECT_TRUE(a->isInvoking("Show"));
  world.run(1.0);
  // Both calls fall due on the same frame and run in the order they were scheduled.
  EXPECT_EQ(ran, (std::vector<std::string>{"a.Show", "b.Hide"}));

  a->invoke("One", 0.2, [&] { ran.push_back("a.One"); });
  a->invoke("Two", 0.2, [&] { ran.push_back("a.Two"); });
  // Without a name, every pending call of this owner is cancelled.
  a->cancelInvoke();
  EXPECT_FALSE(a->isInvoking());
  world.run(1.0);
  EXPECT_EQ(ran.size(), 2u);
}

TEST(DelayedCalls, RepeatingCallsKeepTheirRateAcrossLongAndShortFrames) {
  struct Case {
    double step;
    double delay;
    double rate;
    double runFor;
    int expected;
  };
  // Calls fall at delay, delay + rate and so on, up to and including runFor. In the third row that
  // is 0, 0.1, ..., 2.0, or 21 calls, although just 8 frames of 0.25 s go by.
  const Case cases[] = {
      {1.0 / 60, 0.0, 0.5, 10.0, 21},  // at 0, 0.5, ..., 10.0
      {1.0 / 60, 1.0, 1.0, 10.0, 10},  // the 1-second connectivity check
      {0.25, 0.0, 0.1, 2.0, 21},       // frames longer than the period owe every call
      {1.0 / 60, 0.0, 0.05, 1.0, 21},  // a 0.05-second poll
  };
  for (const Case& c : cases) {
    World world(WorldOptions{.step = c.step});
    Plain* p = makeComponent(world);
    int calls = 0;
    p->invokeRepeating("Poll", c.delay, c.rate, [&] { ++calls; });
    world.run(c.runFor);
    EXPECT_EQ(calls, c.expected) << "step " << c.step << " delay " << c.delay << " rate " << c.rate;
  }
}

TEST(DelayedCalls, ACallbackMayCancelItselfOrScheduleAnotherUnderItsOwnName) {
  World world;
  Plain* c = makeComponent(world);
  int ticks = 0;
  c->invokeRepeating("Tick", 0, 0.1, [&] {
    // The cancel comes from inside the running callback, which must then not be put back in the
    // queue.
    if (++ticks == 3) c->cancelInvoke("Tick");
  });
  int chain = 0;
  // A std::function lets the body refer to itself. Runs one to four each schedule a successor
  // under the name now running; the fifth does not, so the chain ends at 5.
  std::function<void()> again = [&] {
    if (++chain < 5) c->invoke("Chain", 0.1, again);
  };
  c->invoke("Chain", 0.1, again);
  world.run(2.0);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(chain, 5);
  EXPECT_EQ(world.device().scheduler().pendingCount(), 0u);
}

TEST(DelayedCalls, DieWithTheirComponent) {
  World world;
  Plain* c = makeComponent(world);
  int calls = 0;
  c->invoke("Later", 0.5, [&] { ++calls; });
  c->invokeRepeating("Often", 0, 0.1, [&] { ++calls; });
  Object::destroy(&c->gameObject());
  // The object lives until the end of this frame, so the call due now still
  // runs; nothing runs after the sweep.
  world.frame();
  EXPECT_EQ(calls, 1);
  world.run(1.0);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(world.device().scheduler().pendingCount(), 0u);
}

TEST(DelayedCalls, ScaledCallsFollowTimeScaleAndRealtimeOnesDoNot) {
  World world;
  auto& scheduler = world.device().scheduler();
  int scaled = 0, realtime = 0;
  // At half speed the scaled clock shows 0.5 after the first second and reaches 1.0 after the
  // second, when the scaled call comes due.
  world.device().time().setTimeScale(0.5);
  scheduler.invoke(nullptr, "scaled", 1.0, [&] { ++scaled; });
  scheduler.invoke(
      nullptr, "real", 1.0, [&] { ++realtime; }, engine::TimeMode::Unscaled);
  world.run(1.0);
  EXPECT_EQ(scaled, 0);
  EXPECT_EQ(realtime, 1);
  world.run(1.0);
  EXPECT_EQ(scaled, 1);
  // A scale of zero stops the scaled clock, so even a 0.1-second delay is never used up.
  world.device().time().setTimeScale(0);
  scheduler.invoke(nullptr, "frozen", 0.1, [&] { ++scaled; });
  world.run(5.0);
  EXPECT_EQ(scaled, 1);
}

TEST(DelayedCalls, AFailingCallIsLoggedAndTheFrameGoesOn) {
  World world;
  Plain* c = makeComponent(world);
  int after = 0;
  c->invoke("Boom", 0, [] { throw std::runtime_error("kaput"); });
  // Due in the same frame as Boom and scheduled after it, so it runs only if the exception is
  // contained per call.
  c->invoke("After", 0, [&] { ++after; });
  world.frame();
  EXPECT_EQ(after, 1);
  EXPECT_TRUE(world.logContains("kaput"));
}

}  // namespace
}  // namespace ludo::test
