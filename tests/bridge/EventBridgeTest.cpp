// Events to the host platform, and the local player's position in the room
// order that the heartbeats carry.
#include <gtest/gtest.h>

#include "bridge/ReferenceHolder.h"
#include "bridge/TavoroEventManager.h"
#include "engine/MessageHub.h"
#include "engine/Object.h"
#include "online/PlayFabManager.h"
#include "tests/match/flow/FakeRoomClient.h"
#include "tests/support/World.h"

namespace ludo {
namespace {

using engine::Object;

// Triggering is allowed before the host has registered anything: the dictionary exists but is
// empty, and the call simply returns. Asking for the instance again on the same device gives the
// same object.
TEST(HostEvents, AnEventWithoutAHandlerDoesNothing) {
  test::World world;
  world.on(0, [] {
    auto& manager = TavoroEventManager::instance();
    ASSERT_TRUE(manager.eventDictionary.has_value());
    EXPECT_TRUE(manager.eventDictionary->empty());
    TavoroEventManager::TriggerEvent("GameLoaded", {{"scenename", std::string("GameScene")}});
    EXPECT_EQ(&manager, &TavoroEventManager::instance());
  });
}

// Device 0 has a handler for SubmitScore alone, so of the events sent on both devices just one may
// be received.
TEST(HostEvents, AHandlerRegisteredByTheHostReceivesTheDictionaryOfItsEventOnly) {
  test::World world(2);
  std::vector<TavoroEventManager::EventData> received;
  world.on(0, [&] {
    TavoroEventManager::RegisterHandler("SubmitScore",
                                        [&](const TavoroEventManager::EventData& data) { received.push_back(data); });
    TavoroEventManager::TriggerEvent("GameLoaded", {{"scenename", std::string("GameScene")}});
    // This payload is a list of strings where the one above is a single string. The std::get below
    // throws if the value arrives as any other type, so the check covers the type as well as the
    // content.
    TavoroEventManager::TriggerEvent("SubmitScore", {{"scenename", std::vector<std::string>{"GameScene"}}});
  });
  world.on(1, [] { TavoroEventManager::TriggerEvent("SubmitScore", {}); });  // another device, no handler
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(std::get<std::vector<std::string>>(received[0].at("scenename")), std::vector<std::string>{"GameScene"});
  world.on(0, [&] {
    // Registering an empty handler under the same name takes the earlier one out of use, so the
    // next trigger leaves the count at 1.
    TavoroEventManager::RegisterHandler("SubmitScore", {});
    TavoroEventManager::TriggerEvent("SubmitScore", {});
  });
  EXPECT_EQ(received.size(), 1u);
}

// The order is a comma-separated list with a trailing comma, and the position counts from 0. In
// "A1,B2,C3," the name B2 gives 1; in "B2,A1,B2," it matches at 0 and again at 2, and 2 stays. A
// name that is not found leaves the old value, which is why the cases start from 7, a position
// none of the lists has.
TEST(RoomPosition, IsThePositionOfTheLocalNameInTheAnnouncedOrder) {
  struct Case {
    const char* order;
    const char* localName;
    int expected;  // starting from 7
  };
  const Case cases[] = {
      {"A1,B2,C3,", "B2", 1}, {"A1,B2,C3,", "A1", 0}, {"A1,B2,C3,", "Z9", 7},  // absent: unchanged
      {"B2,A1,B2,", "B2", 2},                                                  // twice: the last wins
      {"A1,B2,C3,", "", 7},                        // no name of our own: the trailing empty entry is no match
      {"", "A1", 7},          {"A1B2,", "A1", 7},  // a part must equal the name, not contain it
  };
  test::World world;
  world.on(0, [&] {
    for (const auto& c : cases) {
      auto* holder = Object::create("Holder")->addComponent<ReferenceHolder>();
      holder->PlayerIndexInPlayerList = 7;
      holder->applyPlayerOrder(c.order, c.localName);
      EXPECT_EQ(holder->PlayerIndexInPlayerList, c.expected) << c.order << " / " << c.localName;
      Object::destroy(&holder->gameObject());
      // The next case makes a new holder, which would take itself for a duplicate and be destroyed
      // if this one were still registered.
      ReferenceHolder::instance() = nullptr;
    }
  });
}

// The local player is C3, at position 2 in the list used here, so an event that is obeyed shows as
// a change from 0 to 2.
TEST(RoomPosition, FollowsTheOrderEventAndIgnoresOtherCodes) {
  test::World world;
  auto& room = test::FakeRoomClient::installOn(world.device());
  ReferenceHolder* holder = nullptr;
  world.on(0, [&] {
    room.enterRoom("R", {"A1", "B2", "C3"}, "C3", "A1");
    Object::create("Online")->addComponent<PlayFabManager>();
    holder = Object::create("Holder")->addComponent<ReferenceHolder>();
    // Carries the same valid list under a neighbouring code, so the code alone is the reason it is
    // ignored.
    room.deliverFrom("A1", 183, std::string("A1,B2,C3,"));
    EXPECT_EQ(holder->PlayerIndexInPlayerList, 0);
    room.deliver(184, std::string("A1,B2,C3,"));  // from an actor that is not in the room
    EXPECT_EQ(holder->PlayerIndexInPlayerList, 0);
    // Sent by B2, who is neither the local player nor A1, and still accepted: the sender has to be
    // in the room but need not be a particular player.
    room.deliverFrom("B2", 184, std::string("A1,B2,C3,"));
    EXPECT_EQ(holder->PlayerIndexInPlayerList, 2);
    room.deliverFrom("A1", 184, int32_t{5});  // not a list of names
    EXPECT_EQ(holder->PlayerIndexInPlayerList, 2);
  });
}

// The holder may be made before there is a room client to listen to. It has to pick the client up
// later by itself.
TEST(RoomPosition, ListensOnceTheDeviceHasARoomClient) {
  test::World world;
  test::FakeRoomClient* room = nullptr;
  ReferenceHolder* holder = nullptr;
  world.on(0, [&] {
    Object::create("Online")->addComponent<PlayFabManager>();
    holder = Object::create("Holder")->addComponent<ReferenceHolder>();
    room = &test::FakeRoomClient::installOn(world.device());  // connected after the holder was made
    room->enterRoom("R", {"A1", "B2"}, "B2", "A1");
  });
  // Gives the holder a frame in which to find the client; the event is delivered after it. B2 is
  // second in the list, so the position becomes 1.
  world.frame();
  world.on(0, [&] { room->deliverFrom("A1", 184, std::string("A1,B2,")); });
  EXPECT_EQ(holder->PlayerIndexInPlayerList, 1);
}

// The first holder has to stay registered, keep listening and be persistent after a second one has
// appeared.
TEST(RoomPosition, ASecondHolderDestroysItselfAndTheFirstKeepsItsValue) {
  test::World world;
  auto& room = test::FakeRoomClient::installOn(world.device());
  ReferenceHolder* first = nullptr;
  world.on(0, [&] {
    room.enterRoom("R", {"A1", "B2"}, "B2", "A1");
    Object::create("Online")->addComponent<PlayFabManager>();
    first = Object::create("Holder")->addComponent<ReferenceHolder>();
    // Set by hand, so that the later change to 2 can come from nothing but the event.
    first->PlayerIndexInPlayerList = 1;
    Object::create("Holder2")->addComponent<ReferenceHolder>();
    EXPECT_EQ(ReferenceHolder::instance(), first);
  });
  world.frame();
  world.on(0, [&] {
    EXPECT_EQ(Object::find("Holder2"), nullptr) << "the duplicate is gone";
    // X9 pushes B2 from position 1 to 2, which shows that the first holder still hears events
    // after the duplicate has gone.
    room.deliverFrom("A1", 184, std::string("A1,X9,B2,"));
    EXPECT_EQ(first->PlayerIndexInPlayerList, 2);
    EXPECT_EQ(ReferenceHolder::instance(), first);
    EXPECT_TRUE(first->gameObject().persistent());
  });
}

// The online manager publishes on the hub when the lobby's room list changes;
// subscribers hear it until they leave.
TEST(MessageHub, TheRoomListUpdateReachesItsSubscribersUntilTheyUnsubscribe) {
  test::World world;
  test::FakeRoomClient::installOn(world.device());
  std::vector<std::string> heard;
  world.on(0, [&] {
    auto* manager = Object::create("Online")->addComponent<PlayFabManager>();
    auto& hub = engine::MessageHub::current();
    const auto id = hub.Subscribe([&](const std::string& message) { heard.push_back(message); });
    // A subscriber that leaves while it is being called is not called again.
    engine::MessageHub::Subscription once = 0;
    // The id is known only when Subscribe returns, so the handler captures the variable by
    // reference and reads it when it is called. The hub therefore has to cope with its subscriber
    // list changing in the middle of a publish.
    once = hub.Subscribe([&](const std::string&) {
      heard.push_back("once");
      hub.Unsubscribe(once);
    });
    manager->onRoomListUpdate({protocol::RoomInfo{}, protocol::RoomInfo{}});
    hub.Unsubscribe(id);
    // Both subscribers have left by now, one from inside its own handler and one by the line
    // above, so this update must add nothing to the list.
    manager->onRoomListUpdate({});
  });
  // Two rooms in the first update give the text, and the order of the entries is the order of
  // subscription.
  EXPECT_EQ(heard, (std::vector<std::string>{"Room list updated: 2 rooms", "once"}));
}

}  // namespace
}  // namespace ludo
