// The turn clock: how long a turn lasts, the one warning per seat, holding
// and refilling, the waiting overlay, and the master's answer check online.
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "engine/Image.h"
#include "online/PlayFabManager.h"
#include "tests/match/flow/FakeRoomClient.h"
#include "tests/match/flow/FlowFixture.h"

namespace ludo {
namespace {

using test::FlowScreen;
using test::World;

FlowScreen startAgainstBots(World& world, int bots, int cueTime = 0) {
  FlowScreen screen;
  world.on(0, [&] {
    auto& session = GameManager::Instance();
    session.offlineMode = true;
    session.cueTime = cueTime;
    GameGUIController::offlinePlayer() = bots;
    screen = test::buildFlowScreen();
  });
  world.frame();
  return screen;
}

size_t warnings(World& world) { return world.device(0).audio().playCount("TimeWarning"); }

// Runs until the turn leaves `seat` (bounded), returning the seconds it took.
double secondsUntilTurnLeaves(World& world, const FlowScreen& screen, int seat, double limit) {
  const double start = world.time();
  world.runUntil([&] { return screen.gui->currentPlayerIndex != seat; }, limit);
  return world.time() - start;
}

TEST(TurnClock, AnIdleTurnIsLostAfterTheTurnLengthWithTheWarningFiveSecondsBefore) {
  World world;
  auto screen = startAgainstBots(world, 1);
  ASSERT_EQ(screen.seatWithClock(), 0);
  world.run(14.9);
  EXPECT_EQ(warnings(world), 0u);
  world.run(0.2);
  EXPECT_EQ(warnings(world), 1u);
  const double lasted = 15.1 + secondsUntilTurnLeaves(world, screen, 0, 10);
  EXPECT_NEAR(lasted, 20.0, 0.1);
  EXPECT_EQ(screen.seatWithClock(), 2);  // the bot across the board
  EXPECT_GT(screen.seats[2].clock->timer->fillAmount(), 0.99f);
  world.on(0, [] { EXPECT_TRUE(GameManager::Instance().stopTimer); });
}

TEST(TurnClock, OfflineExtraSecondsLengthenEveryTurn) {
  World world;
  auto screen = startAgainstBots(world, 1, /*cueTime=*/10);
  EXPECT_NEAR(secondsUntilTurnLeaves(world, screen, 0, 40), 30.0, 0.1);
}

TEST(TurnClock, WarnsEachSeatAtMostOncePerMatch) {
  World world;
  auto screen = startAgainstBots(world, 1);
  secondsUntilTurnLeaves(world, screen, 0, 25);  // the player's clock runs out
  secondsUntilTurnLeaves(world, screen, 1, 25);  // the bot's (no rules here, so it idles too)
  EXPECT_EQ(warnings(world), 2u);
  secondsUntilTurnLeaves(world, screen, 0, 25);
  EXPECT_EQ(warnings(world), 2u);  // the second time-out of the player's seat is silent
  EXPECT_TRUE(screen.seats[0].clock->timeSoundsStarted);
}

TEST(TurnClock, AHeldClockStandsAndARestartGivesAFullRing) {
  World world;
  auto screen = startAgainstBots(world, 1);
  world.run(16);
  world.on(0, [&] { screen.gui->PauseTimers(); });  // the die starts rolling
  const float held = screen.seats[0].clock->timer->fillAmount();
  world.run(10);
  EXPECT_FLOAT_EQ(screen.seats[0].clock->timer->fillAmount(), held);
  EXPECT_EQ(screen.gui->currentPlayerIndex, 0);
  world.on(0, [&] { screen.gui->restartTimer(); });  // the die shows its value
  EXPECT_FLOAT_EQ(screen.seats[0].clock->timer->fillAmount(), 1.0f);
  EXPECT_NEAR(secondsUntilTurnLeaves(world, screen, 0, 25), 20.0, 0.1);
}

TEST(TurnClock, StandsStillWhileTheWaitingOverlayIsUp) {
  World world;
  auto screen = startAgainstBots(world, 1);
  world.run(5);
  screen.pause->setEnabled(false);  // offline the watch would hide the overlay again
  screen.waiting->setActive(true);
  const float before = screen.seats[0].clock->timer->fillAmount();
  world.run(30);
  EXPECT_FLOAT_EQ(screen.seats[0].clock->timer->fillAmount(), before);
  EXPECT_EQ(screen.gui->currentPlayerIndex, 0);
}

// Online, only the master passes a timed-out turn, and only once every
// device in the room has answered its check.
TEST(TurnClock, OnlineTheMasterPassesATimedOutTurnOnlyWhenEveryDeviceAnswered) {
  World world;
  auto& room = test::FakeRoomClient::installOn(world.device());
  FlowScreen screen;
  world.on(0, [&] {
    room.enterRoom("Room", {"P1", "P2", "P3", "P4"}, "P1", "P1");
    room.echoAll = false;  // this test plays the room's part itself
    auto* manager = engine::Object::create("Online")->addComponent<PlayFabManager>();
    manager->PlayFabId = "P1";
    auto& session = GameManager::Instance();
    session.type = MyGameType::FourPlayer;
    session.opponentsIDs = {"P2", "P3", "P4"};
    session.opponentsNames = {"Two", "Three", "Four"};
    session.readyPlayersCount = 4;
    screen = test::buildFlowScreen();
    screen.pause->setEnabled(false);  // no heartbeats in this room: keep the overlay out of it
  });
  world.run(0.2);
  ASSERT_TRUE(screen.gui->AllPlayersReady);
  world.run(21);
  ASSERT_EQ(room.count(181), 1u);  // asked once
  EXPECT_EQ(room.last(181)->receivers, protocol::Receivers::All);
  EXPECT_EQ(room.count(172), 0u);
  world.on(0, [] {
    auto& session = GameManager::Instance();
    session.EndTurnReact = 3;  // three of four answered: nothing moves
  });
  world.run(5);
  EXPECT_EQ(room.count(172), 0u);
  world.on(0, [] { GameManager::Instance().Response = true; });  // the fourth answer arrived
  world.frame();
  ASSERT_GE(room.count(172), 1u);
  EXPECT_EQ(std::get<int32_t>(room.last(172)->content), 0);
}

TEST(TurnClock, OnlineADeviceThatIsNotMasterSendsNothingOnTimeOut) {
  World world;
  auto& room = test::FakeRoomClient::installOn(world.device());
  world.on(0, [&] {
    room.enterRoom("Room", {"P1", "P2"}, "P2", "P1");
    auto* manager = engine::Object::create("Online")->addComponent<PlayFabManager>();
    manager->PlayFabId = "P2";
    auto& session = GameManager::Instance();
    session.opponentsIDs[0] = "P1";
    session.opponentsNames[0] = "One";
    session.readyPlayersCount = 2;
    test::buildFlowScreen().pause->setEnabled(false);
  });
  world.run(25);
  EXPECT_EQ(room.count(181), 0u);
  EXPECT_EQ(room.count(172), 0u);
  world.on(0, [] { EXPECT_FALSE(GameManager::Instance().CheckPlayer); });
}

}  // namespace
}  // namespace ludo
