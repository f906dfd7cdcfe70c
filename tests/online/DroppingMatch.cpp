/*
 * Runs one seeded match on four simulated devices and reports how it ended. Device 0 searches
 * first and opens a room, the others join it, and the match is then stepped frame by frame until
 * every device shows its finish window. The condition handed to the backend's runUntil also does
 * the damage: on each call it may cut room connections, using a generator seeded from the options.
 * Problems come back as text in the result, and the first stage that fails ends the run. Work on a
 * device goes through world.on, which makes that device the current one.
 */
#include "tests/online/DroppingMatch.h"

#include <algorithm>
#include <map>
#include <random>

#include "app/Autoplayer.h"
#include "bridge/ReferenceHolder.h"
#include "core/GameManager.h"
#include "engine/Object.h"
#include "match/GameGUIController.h"
#include "match/LudoPawnController.h"
#include "match/PlayerObject.h"
#include "online/ControlAvatars.h"
#include "online/PlayFabManager.h"
#include "platform/services/Services.h"
#include "scenes/GameSceneBuilder.h"
#include "scenes/GameSceneLayout.h"
#include "tests/online/InProcessBackend.h"

namespace ludo::test {

namespace {

// Number of devices, seats and required players alike. The FourPlayer type set below has to agree
// with it.
constexpr size_t kDevices = 4;

// What a setup screen does for a public four-seat Quick table, with every
// seat of the match played by the autoplayer.
void startSearch(World& world, size_t index, int payout) {
  world.on(index, [&] {
    auto& session = GameManager::Instance();
    session.offlineMode = false;
    session.mode = MyGameMode::Quick;
    session.type = MyGameType::FourPlayer;
    session.requiredPlayers = static_cast<int>(kDevices);
    session.payoutCoins = payout;
    session.MyPlayerName = "Player " + std::to_string(index);
    // The callback runs when the match scene is built, so the autoplayer arrives together with the
    // board it plays.
    scenes::GameSceneBuilder::registerOn(engine::Device::current(), [](scenes::GameSceneLayout& layout) {
      layout.root->addComponent<Autoplayer>(Autoplayer::Mode::Autoplay, nullptr);
    });
    // The holder of this device's place in the room's order, which its heartbeats carry.
    engine::Object::create("ReferenceHolder")->addComponent<ReferenceHolder>();
    auto* manager = engine::Object::create("PlayFabManager")->addComponent<PlayFabManager>();
    auto* screen = engine::Object::create("MatchPlayers")->addComponent<ControlAvatars>();
    GameManager::Instance().NumberOfPlayers = static_cast<int>(kDevices);
    // Set before Login, so that the continuation is in place whenever the connection comes up. It
    // captures plain pointers, so both objects must still exist when it runs.
    manager->continueWhenConnected = [manager, screen] {
      screen->reset();
      manager->JoinRoomAndStartGame();
    };
    manager->Login();
  });
}

// Null as long as the device has no match scene. The start check tests for that; the code after it
// dereferences the result and relies on the match staying loaded.
GameGUIController* matchOn(World& world, size_t index) {
  GameGUIController* gui = nullptr;
  world.on(index, [&] {
    if (auto* object = engine::Object::find("GameGui")) gui = object->getComponent<GameGUIController>();
  });
  return gui;
}

// Every seat's pawn positions by player id, then the places in finishing order.
std::string boardOf(const GameGUIController& gui) {
  // Sorted by player id, so devices that list the seats in a different order still produce the
  // same text. The finishing order is left unsorted because it is part of what must agree.
  std::map<std::string, std::string> seats;
  for (const auto& seat : gui.playerObjects) {
    std::string pawns;
    for (engine::Object* pawnObject : seat->pawns) {
      const auto* pawn = pawnObject != nullptr ? pawnObject->getComponent<LudoPawnController>() : nullptr;
      // Four pawns on 50 read "50,50,50,50,". A missing pawn becomes "?", which shows up as a
      // difference between boards.
      pawns += (pawn != nullptr ? std::to_string(pawn->currentPosition) : "?") + ",";
    }
    seats[seat->id] = pawns;
  }
  std::string board;
  for (const auto& [id, pawns] : seats) board += id + ":" + pawns + " ";
  board += "places:";
  for (const auto& seat : gui.playersFinished) board += " " + seat->id;
  return board;
}

}  // namespace

DroppingMatchResult playDroppingMatch(const DroppingMatchOptions& options) {
  DroppingMatchResult result;
  InProcessBackend backend;
  WorldOptions worldOptions;
  worldOptions.devices = static_cast<int>(kDevices);
  worldOptions.seed = options.seed * 16;
  World world(worldOptions);
  // Must come before connect, which reaches each device through the attached world.
  backend.attach(world);
  for (size_t d = 0; d < kDevices; ++d) backend.connect(d);
  // Each match has a table of its own, so no earlier room can take a device in.
  const int payout = 100 + static_cast<int>(options.seed % 1000);

  // Device 0 searches alone until it is in a room, so the others find one waiting instead of each
  // possibly opening its own.
  startSearch(world, 0, payout);
  if (!backend.runUntil([&] { return world.logContains("Joined room", 0); }, 30)) {
    result.failure = "the first device found no room";
    return result;
  }
  for (size_t d = 1; d < kDevices; ++d) startSearch(world, d, payout);
  auto allIn = [&] {
    for (size_t d = 0; d < kDevices; ++d) {
      auto* gui = matchOn(world, d);
      if (gui == nullptr || !gui->AllPlayersReady) return false;
    }
    return true;
  };
  if (!backend.runUntil(allIn, 60)) {
    result.failure = "the four devices did not start one match";
    return result;
  }
  // Being ready does not prove that all four share a match: two matches of two would pass the
  // check above. The seat count rules that out.
  for (size_t d = 0; d < kDevices; ++d)
    if (matchOn(world, d)->playerObjects.size() != kDevices) {
      result.failure = "device " + std::to_string(d) + " plays a match of " +
                       std::to_string(matchOn(world, d)->playerObjects.size()) + " seats";
      return result;
    }

  // Random cuts while the match runs: a device in its room loses the connection.
  std::mt19937_64 random(options.seed);
  std::uniform_real_distribution<double> chance(0, 1);
  std::uniform_int_distribution<size_t> anyDevice(0, kDevices - 1);
  // Turns a rate per minute into a chance per frame. Six a minute with a step of 0.02 s would give
  // 6 / 60 * 0.02 = 0.002.
  const double perFrame = options.dropsPerMinute / 60.0 * world.step();
  auto over = [&] {
    bool allFinished = true;
    for (size_t d = 0; d < kDevices; ++d) allFinished = allFinished && matchOn(world, d)->FinishWindowActive;
    if (allFinished) return true;
    // Draws lie in [0, 1), so a rate of zero gives a chance of 0 and no draw is ever below it. One
    // draw is made per call, which keeps the cuts repeatable for a seed.
    if (chance(random) >= perFrame) return false;
    for (size_t d = 0; d < kDevices; ++d)
      if (matchOn(world, d)->FinishWindowActive) return false;  // no cuts once the results are out
    // Drawn even when every device is cut, where the loop ignores it.
    const size_t victim = anyDevice(random);
    for (size_t d = 0; d < kDevices; ++d) {
      if (d != victim && !options.everyDeviceAtOnce) continue;
      world.on(d, [&] {
        auto* client = dynamic_cast<server::LocalRoomClient*>(engine::Device::current().services().room.get());
        // Only a device that is in its room is cut and counted. A victim still reconnecting adds
        // nothing, while a cut of all devices can add up to four.
        if (client != nullptr && client->inRoom()) {
          client->simulateConnectionLoss();
          ++result.drops;
        }
      });
    }
    return false;
  };
  const bool ended = backend.runUntil(over, options.maxGameSeconds);
  result.gameSeconds = world.time();
  // Collected before the outcome is judged, so a match that timed out still returns its boards.
  for (size_t d = 0; d < kDevices; ++d) result.boards.push_back(boardOf(*matchOn(world, d)));
  if (!ended) {
    result.failure = "the match was still going after " + std::to_string(options.maxGameSeconds) + " s on device";
    for (size_t d = 0; d < kDevices; ++d)
      if (!matchOn(world, d)->FinishWindowActive) result.failure += " " + std::to_string(d);
    // A second loop keeps the unfinished devices together in the text, as in "on device 1 3,
    // device 3 out of the room".
    for (size_t d = 0; d < kDevices; ++d)
      world.on(d, [&] {
        if (!engine::Device::current().services().room->inRoom())
          result.failure += ", device " + std::to_string(d) + " out of the room";
      });
    return result;
  }
  // Comparing each board with the first is enough to show that all are equal; the first that
  // differs is named.
  for (size_t d = 1; d < kDevices; ++d)
    if (result.boards[d] != result.boards[0]) {
      result.failure = "device " + std::to_string(d) + " ends with another board";
      return result;
    }
  return result;
}

}  // namespace ludo::test
