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

}  // namespace
}  // namespace ludo
