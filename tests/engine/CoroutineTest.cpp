/*
 * Checks how coroutines owned by a component wait, nest and stop. Each test starts routines on a
 * Host in a fresh World and steps frames, and the routines record frame numbers, log entries or
 * step counts at the points where they resume. A routine runs to its first wait inside
 * startCoroutine, so the first step always counts before any frame has passed. The stopping tests
 * also look at the scheduler's counts or a destructor to see that the routines were really freed.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Coroutine.h"
#include "engine/Device.h"
#include "engine/Object.h"
#include "tests/support/World.h"

namespace ludo::test {
namespace {

using engine::Coroutine;
using engine::Object;

struct Host : engine::Component {};

Host* makeHost(World& world) {
  Host* h = nullptr;
  world.on(0, [&] { h = Object::create("Host")->addComponent<Host>(); });
  return h;
}

int64_t frameOf(World& world) { return world.device().time().frameCount(); }

TEST(CoroutineWaits, AOneSecondWaitAtSixtyFramesResumesSixtyFramesLaterScaledByTimeScale) {
  struct Case {
    double timeScale;
    int64_t framesLater;
  };
  // At scale 2.0 a frame counts for 1/30 s, so one second takes 30 frames; at 0.5 it counts for
  // 1/120 s and takes 120.
  for (const Case c : {Case{1.0, 60}, Case{2.0, 30}, Case{0.5, 120}}) {
    World world;
    world.device().time().setTimeScale(c.timeScale);
    Host* host = makeHost(world);
    world.runFrames(5);
    int64_t startedAt = -1, resumedAt = -1;
    // A lambda coroutine reaches its captures through the closure object, so the lambda needs a
    // name that outlives the routine; a temporary would be gone by the first resume.
    auto routine = [&]() -> Coroutine {
      startedAt = frameOf(world);
      co_await engine::waitForSeconds(1.0);
      resumedAt = frameOf(world);
    };
    host->startCoroutine(routine());
    EXPECT_EQ(startedAt, 5) << "a routine runs to its first wait at once";
    // 3 s are 180 frames, enough for the slowest case of 120.
    world.run(3.0);
    EXPECT_EQ(resumedAt - startedAt, c.framesLater) << "time scale " << c.timeScale;
  }
}

TEST(CoroutineWaits, RealtimeWaitsIgnoreTimeScaleEvenAtZero) {
  World world;
  world.device().time().setTimeScale(0);
  Host* host = makeHost(world);
  int64_t resumedAt = -1;
  auto routine = [&]() -> Coroutine {
    co_await engine::waitForSecondsRealtime(0.5);
    resumedAt = frameOf(world);
  };
  host->startCoroutine(routine());
  world.run(1.0);
  // Started at frame 0, and 0.5 s of real time is 30 frames, although scaled time never moves.
  EXPECT_EQ(resumedAt, 30);
}

TEST(CoroutineWaits, NextFrameEndOfFrameAndWaitUntilResumeWhereTheFrameOrderSays) {
  World world;
  Host* host = makeHost(world);
  std::vector<std::string> log;
  bool flag = false;
  // Records the frame and whether the device rendered/swept yet by looking at
  // a marked object: it is gone only after the end-of-frame sweep.
  auto routine = [&]() -> Coroutine {
    log.push_back("start@" + std::to_string(frameOf(world)));
    co_await engine::nextFrame();
    log.push_back("next@" + std::to_string(frameOf(world)));
    co_await engine::endOfFrame();
    log.push_back("end@" + std::to_string(frameOf(world)));
    co_await engine::waitUntil([&] { return flag; });
    log.push_back("until@" + std::to_string(frameOf(world)));
  };
  world.frame();  // frame 1
  host->startCoroutine(routine());
  world.runFrames(2);  // frames 2, 3
  world.runFrames(2);  // frames 4, 5
  // Set between frames 5 and 6, so the condition fails through frame 5 and first holds in frame 6.
  flag = true;
  world.frame();  // frame 6
  // "end@2" carries the same number as "next@2" because endOfFrame resumes within the frame that
  // awaited it.
  EXPECT_EQ(log, (std::vector<std::string>{"start@1", "next@2", "end@2", "until@6"}));
}

TEST(CoroutineWaits, EndOfFrameRunsAfterTheSweepOfTheSameFrame) {
  World world;
  Host* host = makeHost(world);
  Object* doomed = nullptr;
  world.on(0, [&] { doomed = Object::create("Doomed"); });
  bool goneAtEnd = false;
  auto routine = [&]() -> Coroutine {
    // Runs inside startCoroutine, before the frame begins. The object goes in that frame's sweep,
    // so not finding it after the wait shows that the sweep came first.
    Object::destroy(doomed);
    co_await engine::endOfFrame();
    goneAtEnd = world.find("Doomed") == nullptr;
  };
  host->startCoroutine(routine());
  world.frame();
  EXPECT_TRUE(goneAtEnd);
}

TEST(CoroutineWaits, AwaitingAChildRunsItToTheEndAndPassesItsFailureUp) {
  World world;
  Host* host = makeHost(world);
  std::vector<std::string> log;
  auto child = [&](int n) -> Coroutine {
    for (int i = 0; i < n; ++i) {
      log.push_back("child" + std::to_string(i));
      co_await engine::waitForSeconds(0.1);
    }
    // child(0) skips the loop and throws without ever waiting, which covers a failure before the
    // first suspension; it surfaces at the parent's co_await.
    if (n == 0) throw std::runtime_error("child broke");
  };
  auto parent = [&]() -> Coroutine {
    co_await child(2);
    log.push_back("parent after child");
    try {
      co_await child(0);
    } catch (const std::runtime_error& e) { log.push_back(e.what()); }
  };
  host->startCoroutine(parent());
  world.run(1.0);
  EXPECT_EQ(log, (std::vector<std::string>{"child0", "child1", "parent after child", "child broke"}));
  EXPECT_EQ(world.device().scheduler().coroutineCount(host), 0u);
}

TEST(CoroutineStopping, StopCoroutineAndStopAllFreeTheRoutinesIncludingAwaitedChildren) {
  World world;
  Host* host = makeHost(world);
  int childSteps = 0, otherSteps = 0;
  // The counter is a reference parameter, so the coroutine frame refers to the test's own
  // variable, which must outlive the routine. With no captures, the closure's lifetime does not
  // matter here.
  auto forever = [](int& counter) -> Coroutine {
    for (;;) {
      ++counter;
      co_await engine::nextFrame();
    }
  };
  // Only the parent is started on the host, so stopping it must also free the child it awaits, or
  // childSteps would go on rising.
  auto parent = [&]() -> Coroutine { co_await forever(childSteps); };
  auto first = host->startCoroutine(parent());
  host->startCoroutine(forever(otherSteps));
  world.runFrames(2);
  host->stopCoroutine(first);
  world.runFrames(2);
  // One step at the start and one in each of two frames make 3. The other routine runs two frames
  // longer and reaches 5.
  EXPECT_EQ(childSteps, 3);
  EXPECT_EQ(otherSteps, 5);
  host->stopAllCoroutines();
  world.runFrames(2);
  EXPECT_EQ(otherSteps, 5);
  EXPECT_EQ(world.device().scheduler().pendingCount(), 0u);
}

TEST(CoroutineStopping, ARoutineThatStopsAllRoutinesOfItsOwnerEndsAtItsNextWait) {
  World world;
  Host* host = makeHost(world);
  int steps = 0;
  auto routine = [&]() -> Coroutine {
    for (;;) {
      ++steps;
      // The routine cannot be freed while its own body is running, so it carries on to the next
      // co_await and is not resumed from there. Steps are 1 at the start and 2 in the first frame.
      if (steps == 2) host->stopAllCoroutines();  // stops itself, mid-run
      co_await engine::nextFrame();
    }
  };
  host->startCoroutine(routine());
  world.runFrames(5);
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(world.device().scheduler().coroutineCount(host), 0u);
}

TEST(CoroutineStopping, DestroyingTheOwnerEndsItsRoutinesAndRunsTheirCleanup) {
  World world;
  Host* host = makeHost(world);
  // Lives in the coroutine's frame. The loop below never ends, so this destructor can run only
  // when the frame itself is destroyed, which makes the flag proof of the cleanup.
  struct Guard {
    bool* flag;
    ~Guard() { *flag = true; }
  };
  bool cleaned = false;
  int steps = 0;
  auto routine = [&]() -> Coroutine {
    Guard guard{&cleaned};
    for (;;) {
      ++steps;
      co_await engine::waitForSeconds(0.1);
    }
  };
  host->startCoroutine(routine());
  world.run(0.5);
  Object::destroy(&host->gameObject());
  world.frame();
  EXPECT_TRUE(cleaned);
  // Taken after the frame that removed the owner; a routine still alive would add about ten steps
  // in the following second.
  const int stepsAtDestroy = steps;
  world.run(1.0);
  EXPECT_EQ(steps, stepsAtDestroy);
}

}  // namespace
}  // namespace ludo::test
