// Two devices in one room, their events relayed to each other: both keep the
// same turn and, when one player finishes, both settle the same places.
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "engine/Object.h"
#include "online/PlayFabManager.h"
#include "rest/APIManager.h"
#include "tests/match/flow/FakeRoomClient.h"
#include "tests/match/flow/FlowFixture.h"

namespace ludo {
namespace {

using test::FlowScreen;
using test::World;

struct Side {
  test::FakeRoomClient* room = nullptr;  // owned by the device's services
  FlowScreen screen;
  APIManager* api = nullptr;
};

// Device 0 is "A1" (the master), device 1 is "B2".
void startRoom(World& world, Side (&sides)[2]) {
  const std::string ids[2] = {"A1", "B2"};
  for (size_t d = 0; d < 2; ++d) sides[d].room = &test::FakeRoomClient::installOn(world.device(d));
  test::FakeRoomClient::link({sides[0].room, sides[1].room}, {&world.device(0), &world.device(1)});
  for (size_t d = 0; d < 2; ++d) {
    world.on(d, [&] {
      sides[d].room->enterRoom("Duel", {"A1", "B2"}, ids[d], "A1");
      auto* online = engine::Object::create("Online");
      auto* manager = online->addComponent<PlayFabManager>();
      manager->PlayFabId = ids[d];
      sides[d].api = online->addComponent<APIManager>();
      manager->apiManager = sides[d].api;
      auto& session = GameManager::Instance();
      session.opponentsIDs[0] = ids[1 - d];
      session.opponentsNames[0] = "Name of " + ids[1 - d];
      session.nameMy = "Name of " + ids[d];
      session.readyPlayersCount = 2;  // both devices signalled ready
      session.currentPlayersCount = 2;
      session.currentBetting = Betting{BettingType::TwoPlayer, 10, 18, 6};
      session.currentWinningAmount = 18;
      sides[d].screen = test::buildFlowScreen();
    });
  }
  world.run(0.2);
}

TEST(TwoDevices, BothFollowTheTurnThatTheSeatToPlayHandsOver) {
  Side sides[2];
  World world(2);
  startRoom(world, sides);
  for (auto& side : sides) ASSERT_EQ(side.screen.gui->currentPlayerIndex, 0);
  world.on(0, [&] { EXPECT_TRUE(GameManager::Instance().isMyTurn); });
  world.on(1, [&] { EXPECT_FALSE(GameManager::Instance().isMyTurn); });
  world.on(0, [&] { sides[0].screen.gui->SendFinishTurn(); });
  world.frame();
  for (auto& side : sides) EXPECT_EQ(side.screen.gui->currentPlayerIndex, 1);
  world.on(1, [&] { EXPECT_TRUE(GameManager::Instance().isMyTurn); });
  // The same device's clock sits on its bottom seat when its own turn comes.
  EXPECT_EQ(sides[1].screen.seatWithClock(), 0);
  EXPECT_EQ(sides[0].screen.seatWithClock(), 2);
}

// A finishes first: A records A and tells B; B records A, is the last one
// left and ends the match recording itself second; A then records B.
TEST(TwoDevices, WhenOneFinishesBothSettleTheSamePlacesAndReportTheirOwnResult) {
  Side sides[2];
  World world(2);
  startRoom(world, sides);
  world.on(0, [&] { sides[0].screen.gui->FinishedGame(); });  // A1 has the turn
  world.run(0.1);
  for (size_t d = 0; d < 2; ++d) {
    const auto& gui = *sides[d].screen.gui;
    ASSERT_TRUE(gui.FinishWindowActive) << "device " << d;
    ASSERT_EQ(gui.playersFinished.size(), 2u);
    EXPECT_EQ(gui.playersFinished[0]->id, "A1");
    EXPECT_EQ(gui.playersFinished[1]->id, "B2");
    EXPECT_EQ(gui.firstPlacePrize, 18);
  }
  EXPECT_NE(sides[0].api->updatestate.find("GameMode=6&GameStats=1"), std::string::npos);
  EXPECT_NE(sides[1].api->updatestate.find("GameMode=6&GameStats=0"), std::string::npos);
  EXPECT_EQ(sides[0].room->count(178), 1u);
  EXPECT_EQ(sides[1].room->count(178), 1u);
  // Each device highlights its own row in the results.
  EXPECT_TRUE(sides[0].screen.window->Backgrounds[0]->activeSelf());
  EXPECT_FALSE(sides[0].screen.window->Backgrounds[1]->activeSelf());
  EXPECT_TRUE(sides[1].screen.window->Backgrounds[1]->activeSelf());
}

}  // namespace
}  // namespace ludo
