/*
 * Checks when an Animator fires the events of its states: at the end of a one-shot state, after a
 * restart, on each pass of a loop, across a switch made by an event, and under a changed time
 * scale. Each test adds states to an animator in a fresh World, plays one and advances the
 * device's frames, then compares what the callbacks recorded.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Device.h"
#include "engine/Object.h"
#include "tests/support/World.h"

namespace ludo::test {
namespace {

using engine::Animator;
using engine::AnimatorState;
using engine::Object;
using engine::StateLoop;

// The returned pointer is only borrowed: the component belongs to its object in the world, so it
// must not be used after the world is gone.
Animator* makeAnimator(World& world) {
  Animator* a = nullptr;
  world.on(0, [&] { a = Object::create("Dice")->addComponent<Animator>(); });
  return a;
}

TEST(AnimatorEvents, AnEventAtTheEndOfAOneShotStateFiresOnceOnTheFrameTheStateEnds) {
  World world;
  Animator* animator = makeAnimator(world);
  std::vector<int64_t> finishedAt;
  animator->addState(AnimatorState{.name = "RollDiceAnimation", .length = 0.5});
  animator->addEvent("RollDiceAnimation", 0.5, "FinishAnim",
                     [&] { finishedAt.push_back(world.device().time().frameCount()); });
  world.frame();
  animator->play("RollDiceAnimation");
  world.run(3.0);
  // One frame passes before play, and 0.5 s at 60 frames a second is 30 more, giving 31. Comparing
  // the whole list also rules out a second firing in the rest of the 3 s.
  EXPECT_EQ(finishedAt, (std::vector<int64_t>{31}));
  EXPECT_FALSE(animator->isPlaying());
  // A finished one-shot state remains the current one although nothing is playing.
  EXPECT_EQ(animator->currentState(), "RollDiceAnimation");
}

TEST(AnimatorEvents, PlayingAgainRestartsTheStateAndItsEvents) {
  World world;
  Animator* animator = makeAnimator(world);
  int finished = 0, started = 0;
  animator->addState(
      AnimatorState{.name = "RollDiceAnimation",
                    .length = 0.25,
                    .events = {{0.0, "Begin", [&] { ++started; }}, {0.25, "FinishAnim", [&] { ++finished; }}}});
  animator->play("RollDiceAnimation");
  // 0.1 s of a 0.25 s state: Begin has fired, FinishAnim has not. The second play fires Begin
  // again, hence 2 starts and 1 finish.
  world.run(0.1);
  animator->play("RollDiceAnimation");  // restarted halfway: no finish for the first play
  world.run(1.0);
  EXPECT_EQ(started, 2);
  EXPECT_EQ(finished, 1);
}

TEST(AnimatorEvents, ALoopingStateFiresItsEventsOncePerPassAndSamplesWithinOnePass) {
  World world;
  Animator* animator = makeAnimator(world);
  int halfway = 0;
  float maxSample = 0;
  animator->addState(AnimatorState{.name = "Glow",
                                   .length = 0.5,
                                   .loop = StateLoop::Loop,
                                   .sample = [&](float t) { maxSample = std::max(maxSample, t); },
                                   .events = {{0.25, "Halfway", [&] { ++halfway; }}}});
  animator->play("Glow");
  world.run(2.0);
  // Passes of 0.5 s cross the event at 0.25, 0.75, 1.25 and 1.75 s, so the end of the run at 2.0 s
  // is well clear of a fifth.
  EXPECT_EQ(halfway, 4);
  // A sample position that kept growing from pass to pass would exceed 1 within the run.
  EXPECT_LE(maxSample, 1.0f);
  EXPECT_TRUE(animator->isPlaying());
}

TEST(AnimatorEvents, AnEventThatPlaysAnotherStateEndsTheOldOneCleanly) {
  World world;
  Animator* animator = makeAnimator(world);
  std::vector<std::string> log;
  animator->addState(AnimatorState{.name = "A", .length = 0.2});
  animator->addState(AnimatorState{.name = "B", .length = 0.2});
  animator->addEvent("A", 0.2, "ToB", [&] {
    log.push_back("A done");
    animator->play("B");
  });
  // Due at the same moment as ToB but added after it, so it is still outstanding when ToB switches
  // to B and has to be dropped.
  animator->addEvent("A", 0.2, "NeverAfterSwitch", [&] { log.push_back("A late"); });
  animator->addEvent("B", 0.2, "BDone", [&] { log.push_back("B done"); });
  animator->play("A");
  world.run(1.0);
  EXPECT_EQ(log, (std::vector<std::string>{"A done", "B done"}));
}

TEST(AnimatorEvents, StatesFollowTimeScaleAndAnUnknownStateIsReported) {
  World world;
  world.device().time().setTimeScale(0);
  Animator* animator = makeAnimator(world);
  int finished = 0;
  animator->addState(
      AnimatorState{.name = "Roll", .length = 0.1, .events = {{0.1, "FinishAnim", [&] { ++finished; }}}});
  animator->play("Roll");
  world.run(1.0);
  EXPECT_EQ(finished, 0);
  world.device().time().setTimeScale(1);
  // No second play call: the state begun at scale 0 was held at its start and now runs on to its
  // event.
  world.run(1.0);
  EXPECT_EQ(finished, 1);

  animator->play("Missing");
  EXPECT_TRUE(world.logContains("no state 'Missing'"));
}

}  // namespace
}  // namespace ludo::test
