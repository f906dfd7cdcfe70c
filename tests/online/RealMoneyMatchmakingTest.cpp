// The real-money menu's matchmaking on the real room core (in-process room
// host and account service, one virtual clock): where it differs from the
// standard online manager — the app version, the private tables' codes and
// seats, the bots' names and their start without leaving the service, the
// three-second start, no entry fee when the match is loaded — and that a
// match started there has one state on every device: the match's session
// holds what the menu's found, and the standard online manager neither
// seats the menu's players nor starts a standard match.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "core/GameManager.h"
#include "core/GameManager_RMG.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/SceneManager.h"
#include "online/PhotonNetworkManager_RMG.h"
#include "online/PlayFabManager.h"
#include "platform/rooms/RoomClient.h"
#include "rest/APIManager.h"
#include "room/CurrentRoom.h"
#include "scenes/GameSceneBuilder.h"
#include "scenes/MenuSceneBuilder_RMG.h"
#include "tests/online/InProcessBackend.h"
#include "tests/support/World.h"

namespace ludo {
namespace {

using test::InProcessBackend;
using test::World;

constexpr Betting kTable{BettingType::TwoPlayer, 50, 90, 1};

// A device that opens the real-money menu signed in through its online
// manager (made here unless the device has one), with a light stand-in for
// the match scene unless MatchScene::Real.
enum class MatchScene { StandIn, Real };
void openRealMoneyMenu(World& world, size_t index, MatchScene scene = MatchScene::StandIn) {
  world.on(index, [&] {
    auto& device = engine::Device::current();
    scenes::MenuSceneBuilder_RMG::registerOn(device);
    if (scene == MatchScene::Real)
      scenes::GameSceneBuilder::registerRealMoneyOn(device);
    else
      device.scenes().registerScene("GameScene_RMG", [] {});
    auto& session = GameManager_RMG::Instance();
    session.mode = MyGameMode::Quick;
    session.nameMy = "Player " + std::to_string(index);
    session.coinsCount = 500;
    session.currentBetting = kTable;
    session.currentBetAmount = kTable.bettingValue;
    session.payoutCoins = kTable.winningAmount;
    auto* online = PlayFabManager::instance();
    if (online == nullptr) online = engine::Object::create("PlayFabManager")->addComponent<PlayFabManager>();
    online->apiManager = engine::Object::create("APIManager")->addComponent<APIManager>();
    online->apiManager->gameObject().dontDestroyOnLoad();
    device.scenes().loadScene("MenuScene_RMG");
  });
}

PhotonNetworkManager_RMG* rooms(World& world, size_t index) {
  PhotonNetworkManager_RMG* manager = nullptr;
  world.on(index, [&] { manager = GameManager_RMG::Instance().photonNetworkManager_RMG; });
  return manager;
}

template <class Fn>
auto on(World& world, size_t index, Fn fn) {
  decltype(fn()) result{};
  world.on(index, [&] { result = fn(); });
  return result;
}

bool inLobby(World& world, size_t index) {
  auto* manager = rooms(world, index);
  return manager != nullptr && manager->isInLobby && manager->isInMaster;
}

std::string activeScene(World& world, size_t index) {
  return on(world, index, [] { return engine::Device::current().scenes().activeScene(); });
}

bool loadedTheStandardMatch(World& world, size_t index) {
  const auto lines = world.logLines(index);
  return std::any_of(lines.begin(), lines.end(),
                     [](const std::string& line) { return line.ends_with("Loaded scene GameScene"); });
}

void searchTwoSeatTable(World& world, size_t index) {
  world.on(index, [] {
    auto& session = GameManager_RMG::Instance();
    session.type = MyGameType::TwoPlayer;
    session.requiredPlayers = 2;
    session.photonNetworkManager_RMG->JoinRoomAndStartGame();
  });
}

// A private table made by device 0 and joined by code by device 1.
std::string meetAtPrivateTable(InProcessBackend& backend, World& world) {
  for (size_t d = 0; d < 2; ++d) openRealMoneyMenu(world, d);
  EXPECT_TRUE(backend.runUntil([&] { return inLobby(world, 0) && inLobby(world, 1); }, 10));
  world.on(0, [] {
    GameManager_RMG::Instance().type = MyGameType::Private;
    GameManager_RMG::Instance().photonNetworkManager_RMG->CreatePrivateRoom();
  });
  EXPECT_TRUE(backend.runUntil([&] { return on(world, 0, [] { return currentRoom() != nullptr; }); }, 5));
  const std::string code = on(world, 0, [] { return GameManager_RMG::Instance().privateRoomID; });
  world.on(1, [&] {
    GameManager_RMG::Instance().type = MyGameType::Private;
    EXPECT_TRUE(GameManager_RMG::Instance().photonNetworkManager_RMG->JoinPrivateRoom(code));
  });
  EXPECT_TRUE(backend.runUntil(
      [&] { return on(world, 0, [] { return GameManager_RMG::Instance().currentPlayersCount == 2; }); }, 5));
  return code;
}

struct Fixture {
  InProcessBackend backend;
  World world{2};
  Fixture() {
    backend.attach(world);
    backend.connect(0);
    backend.connect(1);
  }
};

TEST(RealMoneyMatchmaking, ConnectsWithAppVersion11OnTheOnlineManagersSignInAndReconnectsFromAnotherVersion) {
  Fixture f;
  // Device 1 was already online for the standard menu, with its version.
  f.world.on(1, [] { engine::Object::create("PlayFabManager")->addComponent<PlayFabManager>()->Login(); });
  ASSERT_TRUE(f.backend.runUntil([&] { return on(f.world, 1, [] { return roomClient()->isConnected(); }); }, 10));
  EXPECT_EQ(on(f.world, 1, [] { return roomClient()->settings().appVersion; }), PlayFabManager::kReleaseVersion);
  openRealMoneyMenu(f.world, 0);
  openRealMoneyMenu(f.world, 1);
  ASSERT_TRUE(f.backend.runUntil([&] { return inLobby(f.world, 0) && inLobby(f.world, 1); }, 10));
  for (size_t d = 0; d < 2; ++d) {
    EXPECT_EQ(on(f.world, d, [] { return roomClient()->settings().appVersion; }), "11") << d;
    // The account the online manager signed in is the one in the rooms.
    EXPECT_EQ(on(f.world, d, [] { return localNickname(*roomClient()); }),
              on(f.world, d, [] { return PlayFabManager::instance()->PlayFabId; }));
  }
}

TEST(RealMoneyMatchmaking, PrivateTableCodesAreEightDigitsAndTheTableSeatsFour) {
  engine::Random random(7);
  for (int draw = 0; draw < 200; ++draw) {
    const std::string code = PhotonNetworkManager_RMG::privateCode(random);
    ASSERT_TRUE(std::regex_match(code, std::regex("[0-9]{8}"))) << code;
  }
  Fixture f;
  const std::string code = meetAtPrivateTable(f.backend, f.world);
  EXPECT_TRUE(std::regex_match(code, std::regex("[0-9]{8}"))) << code;
  EXPECT_EQ(on(f.world, 1, [] { return currentRoom()->name; }), code);
  EXPECT_EQ(on(f.world, 0, [] { return currentRoom()->options.maxPlayers; }), 4u);
  // Each side seats the other from the room, under the name its menu showed.
  EXPECT_EQ(on(f.world, 1, [] { return GameManager_RMG::Instance().opponentsNames[0]; }), "Player 0");
  EXPECT_EQ(on(f.world, 0, [] { return GameManager_RMG::Instance().opponentsNames[0]; }), "Player 1");
}

TEST(RealMoneyMatchmaking, AloneTheDeviceLeavesTheRoomButNotTheServiceAndSeatsGuestBotsTenSecondsAfterTheCheck) {
  Fixture f;
  openRealMoneyMenu(f.world, 0);
  // The standard bots would take the names the entry-fee answer stored.
  f.world.on(0, [] { engine::Device::current().prefs().setString("OpponentName0", "Stored name"); });
  ASSERT_TRUE(f.backend.runUntil([&] { return inLobby(f.world, 0); }, 10));
  searchTwoSeatTable(f.world, 0);
  ASSERT_TRUE(f.backend.runUntil([&] { return f.world.logContains("Joined real-money room", 0); }, 5));
  const double joined = f.world.time();
  auto slot0 = [&] { return on(f.world, 0, [] { return GameManager_RMG::Instance().opponentsIDs[0]; }); };

  f.backend.runUntil([] { return false; }, 10.5);
  EXPECT_FALSE(on(f.world, 0, [] { return roomClient()->inRoom(); })) << "the lonely wait left the room";
  EXPECT_TRUE(on(f.world, 0, [] { return roomClient()->isConnected(); })) << "but not the service";
  EXPECT_TRUE(slot0().empty());
  // The check fired 7 s after the join; the bot comes 10 s later (and within 0.9 s).
  ASSERT_TRUE(f.backend.runUntil([&] { return !slot0().empty(); }, 8));
  EXPECT_GE(f.world.time() - joined, 17.0);
  EXPECT_LE(f.world.time() - joined, 18.0);
  EXPECT_EQ(slot0(), "_BOT0");
  const std::string name = on(f.world, 0, [] { return GameManager_RMG::Instance().opponentsNames[0]; });
  ASSERT_TRUE(std::regex_match(name, std::regex("Guest[0-9]{6}"))) << name;
  EXPECT_GE(std::stoi(name.substr(5)), 100000);
  EXPECT_LT(std::stoi(name.substr(5)), 999999);
  EXPECT_TRUE(f.backend.runUntil([&] { return activeScene(f.world, 0) == "GameScene_RMG"; }, 4));
}

TEST(RealMoneyMatchmaking, TheMastersBotStartWaitsTenSecondsAndAnnouncesItselfWhileStayingInTheRoom) {
  Fixture f;
  meetAtPrivateTable(f.backend, f.world);
  rooms(f.world, 0)->LoadBots();
  f.backend.runUntil([] { return false; }, 9.8);
  EXPECT_FALSE(f.world.logContains("The master seats bots", 1));
  ASSERT_TRUE(f.backend.runUntil([&] { return f.world.logContains("The master seats bots", 1); }, 0.5));
  EXPECT_TRUE(on(f.world, 0, [] { return roomClient()->inRoom(); }));
  ASSERT_TRUE(f.backend.runUntil(
      [&] { return on(f.world, 0, [] { return GameManager_RMG::Instance().opponentsIDs[2] == "_BOT2"; }); }, 3));
  EXPECT_EQ(on(f.world, 0, [] { return GameManager_RMG::Instance().opponentsIDs[1]; }), "_BOT1");
}

TEST(RealMoneyMatchmaking, AFullTableStartsThreeSecondsAfterItFilledAndBothDevicesHoldOneMatchState) {
  Fixture f;
  openRealMoneyMenu(f.world, 0, MatchScene::Real);
  openRealMoneyMenu(f.world, 1, MatchScene::Real);
  ASSERT_TRUE(f.backend.runUntil([&] { return inLobby(f.world, 0) && inLobby(f.world, 1); }, 10));
  searchTwoSeatTable(f.world, 0);
  ASSERT_TRUE(f.backend.runUntil([&] { return f.world.logContains("Joined real-money room", 0); }, 5));
  searchTwoSeatTable(f.world, 1);
  ASSERT_TRUE(f.backend.runUntil(
      [&] { return on(f.world, 0, [] { return GameManager_RMG::Instance().currentPlayersCount == 2; }); }, 5));
  f.backend.runUntil([] { return false; }, 2.9);
  EXPECT_EQ(activeScene(f.world, 0), "MenuScene_RMG") << "full, and still the three seconds";
  ASSERT_TRUE(f.backend.runUntil(
      [&] { return activeScene(f.world, 0) == "GameScene_RMG" && activeScene(f.world, 1) == "GameScene_RMG"; }, 1));

  std::string ids[2];
  for (size_t d = 0; d < 2; ++d) ids[d] = on(f.world, d, [] { return PlayFabManager::instance()->PlayFabId; });
  for (size_t d = 0; d < 2; ++d) {
    SCOPED_TRACE(d);
    f.world.on(d, [&] {
      const auto& match = GameManager::Instance();
      // The other in one slot (the seating may have moved it), the rest free.
      auto slots = match.opponentsIDs;
      std::sort(slots.begin(), slots.end());
      EXPECT_EQ(slots, (std::vector<std::string>{"", "", ids[1 - d]}));
      EXPECT_EQ(match.mode, MyGameMode::Quick);
      EXPECT_EQ(match.GameScene, "GameScene_RMG");
      EXPECT_TRUE(match.currentBetting && match.currentBetting->id == kTable.id);
      EXPECT_EQ(match.botDiceValues, GameManager_RMG::Instance().botDiceValues);
      EXPECT_EQ(match.botDiceValues.size(), 100u);
    });
    // The standard online manager started no match of its own.
    EXPECT_FALSE(loadedTheStandardMatch(f.world, d));
    EXPECT_FALSE(f.world.logContains("Joined room ", d));
  }
  EXPECT_EQ(on(f.world, 0, [] { return GameManager_RMG::Instance().botDiceValues; }),
            on(f.world, 1, [] { return GameManager_RMG::Instance().botDiceValues; }));
}

TEST(RealMoneyMatchmaking, LoadingTheMatchTakesNoEntryFeeAndTheMatchSceneAsksForIt) {
  // Without a network the fee request fails at once and the REST client
  // offers its retry panel: that panel shows whether the fee was asked for.
  for (const MatchScene scene : {MatchScene::StandIn, MatchScene::Real}) {
    SCOPED_TRACE(scene == MatchScene::Real ? "real match scene" : "stand-in");
    World world(1);
    openRealMoneyMenu(world, 0, scene);
    engine::Object* retry = nullptr;
    world.on(0, [&] {
      auto* api = PlayFabManager::instance()->apiManager;
      retry = engine::Object::create("Retry", &api->gameObject());
      retry->setActive(false);
      api->Retry = retry;
    });
    world.runFrames(2);
    world.on(0, [] { GameManager_RMG::Instance().photonNetworkManager_RMG->LoadGameScene(); });
    world.run(1);
    EXPECT_EQ(activeScene(world, 0), "GameScene_RMG");
    EXPECT_EQ(retry->activeSelf(), scene == MatchScene::Real);
  }
}

}  // namespace
}  // namespace ludo
