#include <gtest/gtest.h>

#include "engine/Device.h"
#include "engine/Object.h"
#include "tests/engine/Recorder.h"
#include "tests/support/World.h"

namespace ludo::test {
namespace {

using engine::Object;

TEST(ComponentLifecycle, AwakeAndOnEnableRunAtCreationStartBeforeTheFirstUpdate) {
  Journal journal;  // outlives the world: components write to it while being torn down
  World world;
  Recorder* r = nullptr;
  world.on(0, [&] {
    r = Object::create("A")->addComponent<Recorder>(journal, "A");
    r->logUpdates = true;
  });
  EXPECT_EQ(journal, (Journal{"A:awake", "A:onEnable"}));
  world.frame();
  world.frame();
  EXPECT_EQ(journal, (Journal{"A:awake", "A:onEnable", "A:start", "A:update", "A:update"}));
}

TEST(ComponentLifecycle, OnDestroyRunsAtTheEndOfTheFrameNotAtTheCall) {
  Journal journal;  // outlives the world: components write to it while being torn down
  World world;
  Object* a = nullptr;
  world.on(0, [&] { a = Object::create("A"); });
  a->addComponent<Recorder>(journal, "A");
  world.frame();
  journal.clear();

  // A component that destroys its object in update still finishes the frame.
  struct Destroyer : engine::Component {
    Journal* journal;
    void update() override {
      Object::destroy(&gameObject());
      journal->push_back("destroy called");
    }
  };
  a->addComponent<Destroyer>()->journal = &journal;
  world.frame();  // Destroyer starts this frame
  world.frame();  // ... and destroys its object here
  EXPECT_EQ(journal, (Journal{"destroy called", "A:onDisable", "A:onDestroy"}));
  EXPECT_EQ(world.find("A"), nullptr);
}

TEST(ComponentLifecycle, InactiveObjectsDeferAwakeAndStartUntilActivated) {
  Journal journal;  // outlives the world: components write to it while being torn down
  World world;
  Object* parent = nullptr;
  Recorder* child = nullptr;
  world.on(0, [&] {
    parent = Object::create("P");
    parent->setActive(false);
    child = Object::create("C", parent)->addComponent<Recorder>(journal, "C");
  });
  world.runFrames(3);
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(child->updates, 0);

  parent->setActive(true);
  EXPECT_EQ(journal, (Journal{"C:awake", "C:onEnable"}));
  world.frame();
  EXPECT_EQ(journal.back(), "C:start");
  EXPECT_EQ(child->updates, 1);

  parent->setActive(false);
  EXPECT_EQ(journal.back(), "C:onDisable");
  world.frame();
  EXPECT_EQ(child->updates, 1);
}

TEST(ComponentLifecycle, DisablingAComponentStopsItsUpdatesButNotItsDelayedCalls) {
  Journal journal;  // outlives the world: components write to it while being torn down
  World world;
  Recorder* r = nullptr;
  world.on(0, [&] { r = Object::create("A")->addComponent<Recorder>(journal, "A"); });
  int calls = 0;
  r->invoke("later", 0.5, [&] { ++calls; });
  world.frame();
  r->setEnabled(false);
  EXPECT_EQ(journal.back(), "A:onDisable");
  const int updates = r->updates;
  world.run(1.0);
  EXPECT_EQ(r->updates, updates);
  EXPECT_EQ(calls, 1);
  r->setEnabled(true);
  EXPECT_EQ(journal.back(), "A:onEnable");
}

TEST(ComponentLifecycle, DeactivatingAnObjectStopsItsCoroutines) {
  Journal journal;  // outlives the world: components write to it while being torn down
  World world;
  Object* a = nullptr;
  engine::Component* c = nullptr;
  world.on(0, [&] {
    a = Object::create("A");
    c = a->addComponent<Recorder>(journal, "A");
  });
  int steps = 0;
  auto routine = [&]() -> engine::Coroutine {
    for (;;) {
      ++steps;
      co_await engine::nextFrame();
    }
  };
  c->startCoroutine(routine());
  world.runFrames(3);
  EXPECT_EQ(steps, 4);
  a->setActive(false);
  world.runFrames(3);
  EXPECT_EQ(steps, 4);
  // And an inactive object refuses new ones, with a line saying why.
  EXPECT_FALSE(c->startCoroutine(routine()));
  EXPECT_TRUE(world.logContains("inactive"));
}

TEST(ComponentLifecycle, ApplicationPauseReachesActiveComponentsOnly) {
  Journal journal;  // outlives the world: components write to it while being torn down
  World world;
  world.on(0, [&] {
    Object::create("On")->addComponent<Recorder>(journal, "On");
    Object* off = Object::create("Off");
    off->addComponent<Recorder>(journal, "Off");
    off->setActive(false);
  });
  world.frame();
  journal.clear();
  world.device().setApplicationPaused(true);
  world.device().setApplicationPaused(true);  // no second call for the same state
  world.device().setApplicationPaused(false);
  EXPECT_EQ(journal, (Journal{"On:pause", "On:resume"}));
}

TEST(ComponentLifecycle, ADeviceTornDownCallsOnDestroyOnEveryAwakeComponent) {
  Journal journal;
  {
    World world;
    world.on(0, [&] {
      Object* keep = Object::create("Keep");
      keep->dontDestroyOnLoad();
      keep->addComponent<Recorder>(journal, "Keep");
      Object::create("Child", keep)->addComponent<Recorder>(journal, "Child");
    });
    world.frame();
    journal.clear();
  }
  EXPECT_EQ(journal, (Journal{"Keep:onDisable", "Keep:onDestroy", "Child:onDisable", "Child:onDestroy"}));
}

}  // namespace
}  // namespace ludo::test
