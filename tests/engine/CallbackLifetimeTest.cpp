// Callbacks that die with their owner: Component::guarded for answers that
// arrive later (platform services post them to the device's queue), and Event
// listeners registered with an owner's lifetime.
#include <gtest/gtest.h>

#include <memory>

#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/Device.h"
#include "engine/Event.h"
#include "engine/Lifetime.h"
#include "engine/Object.h"
#include "tests/support/World.h"

namespace ludo::test {
namespace {

using engine::Object;

struct Counter : engine::Component {
  int calls = 0;
};

TEST(CallbackLifetime, AnAnswerQueuedForADestroyedComponentIsDropped) {
  World world;
  Counter* counter = nullptr;
  world.on(0, [&] { counter = Object::create("Screen")->addComponent<Counter>(); });
  auto& queue = world.device().mainThread();
  queue.post(counter->guarded([counter] { ++counter->calls; }));
  world.frame();
  EXPECT_EQ(counter->calls, 1);

  // The request goes out, the screen goes, then the answer arrives.
  int lateCalls = 0;
  auto late = counter->guarded([&lateCalls](int add) { lateCalls += add; });
  world.on(0, [&] { Object::destroy(&counter->gameObject()); });
  world.frame();
  queue.post([late] { late(1); });
  world.frame();
  EXPECT_EQ(lateCalls, 0);
  late(5);  // a copy kept anywhere stays harmless
  EXPECT_EQ(lateCalls, 0);
}

TEST(CallbackLifetime, AListenerGoesWithItsOwnerAndOthersStay) {
  World world;
  engine::Button* button = nullptr;
  Counter* owner = nullptr;
  int plainCalls = 0, ownedCalls = 0;
  world.on(0, [&] {
    button = Object::create("Button")->addComponent<engine::Button>();
    owner = Object::create("Owner")->addComponent<Counter>();
    button->onClick.addListener([&] { ++plainCalls; });
    button->onClick.addListener(owner->lifetime(), [&] { ++ownedCalls; });
  });
  button->onClick.invoke();
  EXPECT_EQ(button->onClick.listenerCount(), 2u);
  world.on(0, [&] { Object::destroy(&owner->gameObject()); });
  world.frame();
  EXPECT_EQ(button->onClick.listenerCount(), 1u);
  button->onClick.invoke();
  EXPECT_EQ(plainCalls, 2);
  EXPECT_EQ(ownedCalls, 1);
}

TEST(CallbackLifetime, ACallbackThatDestroysItsOwnOwnerIsSafe) {
  // An event whose first listener destroys the object that owns the event and
  // the listeners' lifetime: the second listener is skipped, nothing else runs.
  struct Panel {
    engine::Lifetime lifetime;
    engine::Event<int> closed;
  };
  auto panel = std::make_unique<Panel>();
  int calls = 0;
  panel->closed.addListener(panel->lifetime, [&](int) {
    ++calls;
    panel.reset();
  });
  panel->closed.addListener(panel->lifetime, [&](int) { ++calls; });
  panel->closed.invoke(7);
  EXPECT_EQ(panel, nullptr);
  EXPECT_EQ(calls, 1);

  // A guarded callback that ends its own lifetime runs to its end once, then never again.
  auto owner = std::make_unique<engine::Lifetime>();
  int runs = 0;
  auto once = owner->guard([&] {
    owner.reset();
    ++runs;
  });
  once();
  once();
  EXPECT_EQ(runs, 1);

  // A component that destroys its own object from a guarded callback.
  World world;
  Counter* counter = nullptr;
  world.on(0, [&] { counter = Object::create("Self")->addComponent<Counter>(); });
  auto selfDestroy = counter->guarded([counter] {
    ++counter->calls;
    Object::destroy(&counter->gameObject());
  });
  world.on(0, selfDestroy);
  world.frame();
  EXPECT_EQ(world.find("Self"), nullptr);
  world.on(0, selfDestroy);  // the component is gone: dropped, not a use after free
}

}  // namespace
}  // namespace ludo::test
