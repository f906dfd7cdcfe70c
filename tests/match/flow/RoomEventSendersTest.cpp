// Room events are taken only from a sender that may send them: a roll or move
// from the seat whose turn it is, a turn's end or the board from the current
// player or the master, the match start, seating and checks from the master,
// each player's ready signal and answer once. Every refused event leaves a
// log line and the match goes on. The real match scene, one device in a
// two-player room with the remote player's events injected.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "bridge/TavoroEventManager.h"
#include "core/GameManager.h"
#include "engine/Object.h"
#include "match/GameDiceController.h"
#include "match/GameGUIController.h"
#include "match/LudoPawnController.h"
#include "match/MatchLogRecorder.h"
#include "match/PlayerObject.h"
#include "online/PlayFabManager.h"
#include "rest/APIManager.h"
#include "scenes/GameSceneBuilder.h"
#include "tests/match/flow/FakeRoomClient.h"
#include "tests/support/World.h"

namespace ludo {
namespace {

using test::World;

struct OnlineScreen {
  World world;
  test::FakeRoomClient& room = test::FakeRoomClient::installOn(world.device());
  GameGUIController* gui = nullptr;
  std::vector<std::string> hostEvents;
  std::filesystem::path logPath =
      std::filesystem::temp_directory_path() / ("ludo-senders-" + std::to_string(::getpid()) + ".jsonl");
  ~OnlineScreen() { std::filesystem::remove(logPath); }

  // "P1" (this device, the master) and "P2" in one room; P1 has the first turn.
  OnlineScreen() {
    world.on(0, [&] {
      room.enterRoom("R", {"P1", "P2"}, "P1", "P1");
      for (const char* name : {"GameLoaded", "SubmitScore"})
        TavoroEventManager::RegisterHandler(name, [this, name](const auto&) { hostEvents.push_back(name); });
      EXPECT_TRUE(MatchLogRecorder::Instance().open(logPath));
      auto* online = engine::Object::create("Online");
      auto* manager = online->addComponent<PlayFabManager>();
      manager->PlayFabId = "P1";
      manager->apiManager = online->addComponent<APIManager>();
      auto& session = GameManager::Instance();
      session.opponentsIDs[0] = "P2";
      session.opponentsNames[0] = "Two";
      session.readyPlayersCount = 2;
      scenes::GameSceneBuilder::registerOn(engine::Device::current());
      engine::Device::current().scenes().loadScene(scenes::GameSceneBuilder::kSceneName);
    });
    world.run(0.3);
    world.on(0, [&] { gui = engine::Object::find("GameGui")->getComponent<GameGUIController>(); });
  }

  PlayerObject& seat(int index) { return *gui->playerObjects.at(static_cast<size_t>(index)); }
  GameDiceController& die(int index) { return *seat(index).dice->getComponent<GameDiceController>(); }
  LudoPawnController& pawn(int index, int slot) {
    return *seat(index).pawns.at(static_cast<size_t>(slot))->getComponent<LudoPawnController>();
  }
  void from(const std::string& nickname, uint8_t code, const protocol::Value& content) {
    world.on(0, [&] { room.deliverFrom(nickname, code, content); });
  }
};

TEST(RoomEventSenders, ForgedAndOutOfTurnEventsAreIgnoredWithALogLineAndTheMatchGoesOn) {
  OnlineScreen s;
  ASSERT_TRUE(s.gui->AllPlayersReady);
  ASSERT_EQ(s.gui->currentPlayerIndex, 0);
  ASSERT_EQ(s.seat(0).id, "P1");
  ASSERT_EQ(s.seat(1).id, "P2");
  EXPECT_EQ(s.hostEvents, std::vector<std::string>{"GameLoaded"});

  struct Case {
    const char* what;
    const char* sender;  // a room nickname; "stranger" is no player of the room
    uint8_t code;
    protocol::Value content;
    std::function<bool()> unchanged;
  };
  GameManager* game = nullptr;
  s.world.on(0, [&] { game = &GameManager::Instance(); });
  const int ready = game->readyPlayersCount;
  const int required = game->requiredPlayers;
  const auto type = game->type;
  const size_t answersBefore = s.room.count(182);
  auto noRollOn = [&](int seat) { return [&, seat] { return !s.die(seat).diceAnim->activeSelf(); }; };
  const Case cases[] = {
      {"a roll for the seat without the turn", "P2", 50, std::string("4;1"), noRollOn(1)},
      {"a roll in another player's name", "P2", 50, std::string("4;0"), noRollOn(0)},
      {"a roll from outside the room", "stranger", 50, std::string("4;0"), noRollOn(0)},
      {"a move in another player's name", "P2", 51, std::string("0;0;6"),
       [&] { return s.pawn(0, 0).currentPosition == -1; }},
      {"a pawn sent home by a player", "P2", 52, std::string("0;0"), [] { return true; }},
      {"a field laid out by a player", "P2", 53, std::string("0;0;1;0"), [] { return true; }},
      {"the end of another player's turn", "P2", 172, int32_t{0}, [&] { return s.gui->currentPlayerIndex == 0; }},
      {"the board from a player without the turn", "P2", 185, std::string("Yellow0,5;"),
       [&] { return s.pawn(0, 0).currentPosition == -1; }},
      {"a turn check from a player", "P2", 181, protocol::Value{}, [&] { return s.room.count(182) == answersBefore; }},
      {"seating from a player", "P2", 180, protocol::TextArray{std::string("P2"), std::string("P1"), {}, {}},
       [&] { return GameGUIController::rotation() == 0; }},
      {"a private start from a player", "P2", 171, protocol::Value{}, [&] { return game->GameScene.empty(); }},
      {"a public start from a player", "P2", 174, protocol::Value{}, [&] { return game->GameScene.empty(); }},
      {"two players from a player", "P2", 186, protocol::Value{},
       [&] { return game->requiredPlayers == required && game->type == type; }},
      {"three players from a player", "P2", 187, protocol::Value{}, [&] { return game->requiredPlayers == required; }},
      {"a finish in another player's name", "P2", 178, std::string("P1"),
       [&] { return s.gui->playersFinished.empty(); }},
      {"a heartbeat from outside the room", "stranger", 183, int32_t{3}, [&] { return !game->PlayerActive[3]; }},
  };
  for (const Case& c : cases) {
    s.world.on(0, [] { engine::Device::current().log().clear(); });
    s.from(c.sender, c.code, c.content);
    s.world.run(0.2);
    EXPECT_TRUE(c.unchanged()) << c.what;
    EXPECT_TRUE(s.world.logContains("Ignored room event " + std::to_string(c.code))) << c.what;
  }

  // Ready signals and check answers count once per player.
  s.from("P2", 179, int32_t{0});
  s.from("P2", 179, int32_t{0});
  EXPECT_EQ(game->readyPlayersCount, ready + 1);
  const int answers = game->EndTurnReact;
  s.from("P2", 182, protocol::Value{});
  s.from("P2", 182, protocol::Value{});
  EXPECT_EQ(game->EndTurnReact, answers + 1);

  // The match goes on: P1 ends its turn, and P2's own roll is taken.
  s.world.on(0, [&] { s.gui->SendFinishTurn(); });
  s.world.run(0.2);
  ASSERT_EQ(s.gui->currentPlayerIndex, 1);
  s.from("P2", 50, std::string("4;1"));
  EXPECT_TRUE(s.die(1).diceAnim->activeSelf()) << "the seat to play rolls";

  // The log names each seat's player and carries the remote seat's roll as
  // this device saw it; the refused ones left no trace there.
  std::ifstream log(s.logPath);
  std::string line;
  std::vector<nlohmann::json> lines;
  while (std::getline(log, line)) lines.push_back(nlohmann::json::parse(line));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front()["t"], "start");
  EXPECT_EQ(lines.front()["players"], nlohmann::json::parse(R"(["P1","P2"])"));
  std::vector<std::pair<int, int>> rolls;
  for (const auto& entry : lines)
    if (entry["t"] == "roll") rolls.emplace_back(entry["seat"], entry["value"]);
  EXPECT_EQ(rolls, (std::vector<std::pair<int, int>>{{1, 4}}));

  // P2 leaves; alone, P1 wins, and the result window tells the host platform.
  s.world.on(0, [&] { s.room.removePlayer("P2"); });
  ASSERT_TRUE(s.world.runUntil([&] { return s.gui->FinishWindowActive; }, 10));
  s.world.run(1.0);
  EXPECT_EQ(s.hostEvents, (std::vector<std::string>{"GameLoaded", "SubmitScore"}));
}

}  // namespace
}  // namespace ludo
