// Two devices find each other through the online manager on the real room
// core (the in-process room host, the account service in this process, one
// virtual clock): each signs in by its own device id, reaches the lobby, the
// first creates the room for its table and the second joins it at random;
// the master seats both, and both load the same match with the same roster,
// the same first turn and the same hand-over of the turn.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/GameManager.h"
#include "engine/Object.h"
#include "match/GameGUIController.h"
#include "match/LudoPawnController.h"
#include "match/PlayerObject.h"
#include "online/ControlAvatars.h"
#include "online/PlayFabManager.h"
#include "platform/services/Services.h"
#include "scenes/GameSceneBuilder.h"
#include "tests/online/InProcessBackend.h"
#include "tests/support/World.h"

namespace ludo {
namespace {

// What a setup screen does for a public two-seat Classic table.
void startSearch(test::World& world, size_t index) {
  world.on(index, [&] {
    auto& session = GameManager::Instance();
    session.offlineMode = false;
    session.mode = MyGameMode::Classic;
    session.type = MyGameType::TwoPlayer;
    session.requiredPlayers = 2;
    session.payoutCoins = 190;
    scenes::GameSceneBuilder::registerOn(engine::Device::current());
    auto* manager = engine::Object::create("PlayFabManager")->addComponent<PlayFabManager>();
    auto* screen = engine::Object::create("MatchPlayers")->addComponent<ControlAvatars>();
    session.NumberOfPlayers = 2;
    manager->continueWhenConnected = [manager, screen] {
      screen->reset();
      manager->JoinRoomAndStartGame();
    };
    manager->Login();
  });
}

GameGUIController* matchOn(test::World& world, size_t index) {
  GameGUIController* gui = nullptr;
  world.on(index, [&] {
    if (auto* object = engine::Object::find("GameGui")) gui = object->getComponent<GameGUIController>();
  });
  return gui;
}

TEST(Matchmaking, TwoDevicesMeetAtATableAndStartTheSameMatchOnTheRealRoomCore) {
  test::InProcessBackend backend;
  test::World world(2);
  backend.attach(world);
  backend.connect(0);
  backend.connect(1);
  startSearch(world, 0);
  ASSERT_TRUE(backend.runUntil([&] { return world.logContains("Joined room", 0); }, 10)) << "the first creates";
  startSearch(world, 1);
  ASSERT_TRUE(backend.runUntil(
      [&] {
        auto* a = matchOn(world, 0);
        auto* b = matchOn(world, 1);
        return a && b && a->AllPlayersReady && b->AllPlayersReady;
      },
      30))
      << "both load the match and see each other ready";

  std::string ids[2];
  for (size_t d = 0; d < 2; ++d) world.on(d, [&] { ids[d] = GameManager::Instance().playfabManager->PlayFabId; });
  ASSERT_NE(ids[0], ids[1]);
  auto* a = matchOn(world, 0);
  auto* b = matchOn(world, 1);
  ASSERT_EQ(a->playerObjects.size(), 2u);
  ASSERT_EQ(b->playerObjects.size(), 2u);
  for (size_t seat = 0; seat < 2; ++seat) EXPECT_EQ(a->playerObjects[seat]->id, b->playerObjects[seat]->id) << seat;
  EXPECT_EQ(a->currentPlayerIndex, b->currentPlayerIndex);
  // Each holds the other in an opponent slot (the seating may have moved it).
  for (size_t d = 0; d < 2; ++d)
    world.on(d, [&] {
      const auto& slots = GameManager::Instance().opponentsIDs;
      EXPECT_NE(std::find(slots.begin(), slots.end(), ids[1 - d]), slots.end()) << d;
    });
  // The room's table property brought them together.
  world.on(0, [&] { EXPECT_EQ(PlayFabManager::matchProperty(), "ClassicTwoPlayer190"); });

  // The player to move ends the turn; the room relays it and both follow.
  const int first = a->currentPlayerIndex;
  const size_t mover = a->playerObjects[static_cast<size_t>(first)]->id == ids[0] ? 0 : 1;
  GameGUIController* moverMatch = mover == 0 ? a : b;
  world.on(mover, [&] { moverMatch->SendFinishTurn(); });
  ASSERT_TRUE(backend.runUntil([&] { return a->currentPlayerIndex != first && b->currentPlayerIndex != first; }, 5));
  EXPECT_EQ(a->currentPlayerIndex, b->currentPlayerIndex);
}

// Both searches go out in the same frame: both find no room at first. They
// used to make a room each and play bots; now one looks again a moment
// later, finds the other's room and they play each other.
TEST(Matchmaking, TwoDevicesThatSearchAtTheSameMomentMeetInsteadOfPlayingBotsEach) {
  test::InProcessBackend backend;
  test::World world(2);
  backend.attach(world);
  backend.connect(0);
  backend.connect(1);
  startSearch(world, 0);
  startSearch(world, 1);
  ASSERT_TRUE(backend.runUntil(
      [&] {
        auto* a = matchOn(world, 0);
        auto* b = matchOn(world, 1);
        return a && b && a->AllPlayersReady && b->AllPlayersReady;
      },
      40));
  std::string ids[2];
  for (size_t d = 0; d < 2; ++d) world.on(d, [&] { ids[d] = GameManager::Instance().playfabManager->PlayFabId; });
  for (size_t d = 0; d < 2; ++d) {
    auto* match = matchOn(world, d);
    ASSERT_EQ(match->playerObjects.size(), 2u) << d;
    std::vector<std::string> seated;
    for (const auto& seat : match->playerObjects) seated.push_back(seat->id);
    std::sort(seated.begin(), seated.end());
    std::vector<std::string> players{ids[0], ids[1]};
    std::sort(players.begin(), players.end());
    EXPECT_EQ(seated, players) << "device " << d << " plays the other, not a bot";
  }
}

// The colour word of the pawns on `seat` of a device's board ("Yellow" ...).
std::string seatColour(test::World& world, size_t device, GameGUIController& match, size_t seat) {
  std::string colour;
  world.on(device, [&] {
    if (auto* pawn = match.PlayersPawns[seat][0]->getComponent<LudoPawnController>()) colour = pawn->id;
  });
  return colour.substr(0, colour.size() - 1);  // without the pawn's number
}

// The joiner reads the master's record over a round trip of its own; when the
// master starts before that answer is in, the joiner must still seat the
// match as the master does (it used to count one player, keep the seating's
// rotation 1 and take Green where the master had seated it Yellow).
TEST(Matchmaking, AJoinerThatHasNotReadTheMastersRecordYetSeatsTheSameColoursAsTheMaster) {
  test::InProcessBackend backend;
  test::World world(2);
  backend.attach(world);
  backend.connect(0);
  auto& joinerAccounts = backend.connectWithLateRecords(1);
  startSearch(world, 0);
  ASSERT_TRUE(backend.runUntil([&] { return world.logContains("Joined room", 0); }, 10)) << "the first creates";
  startSearch(world, 1);
  ASSERT_TRUE(backend.runUntil(
      [&] {
        auto* a = matchOn(world, 0);
        auto* b = matchOn(world, 1);
        return a && b && a->AllPlayersReady && b->AllPlayersReady;
      },
      30))
      << "both load the match, the joiner without the master's record";
  EXPECT_GT(joinerAccounts.held(), 0u) << "the master's record was still on its way";
  joinerAccounts.release();
  (void)backend.runUntil([] { return false; }, 1);  // the held answers come in

  world.on(0, [] { EXPECT_EQ(GameGUIController::rotation(), 0); });
  world.on(1, [] { EXPECT_EQ(GameGUIController::rotation(), 2); });
  auto* master = matchOn(world, 0);
  auto* joiner = matchOn(world, 1);
  // Each device sits on seat 0 and sees the other on the diagonal, seat 2.
  EXPECT_EQ(seatColour(world, 0, *master, 0), seatColour(world, 1, *joiner, 2)) << "the master's colour";
  EXPECT_EQ(seatColour(world, 0, *master, 2), seatColour(world, 1, *joiner, 0)) << "the joiner's colour";
  ASSERT_EQ(master->playerObjects.size(), 2u);
  ASSERT_EQ(joiner->playerObjects.size(), 2u);
  for (size_t seat = 0; seat < 2; ++seat)
    EXPECT_EQ(master->playerObjects[seat]->id, joiner->playerObjects[seat]->id) << seat;
  world.on(1, [] { EXPECT_EQ(GameManager::Instance().currentPlayersCount, 2); });
}

}  // namespace
}  // namespace ludo
