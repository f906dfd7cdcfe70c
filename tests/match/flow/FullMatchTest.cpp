// The match flow inside the real match scene, with the rules, dice and pawns
// of the board: the hand-overs after a roll without a move (0.3 s) and after
// a move that earns no further roll (1.0 s), the clock held while the die
// rolls and full again when it shows, and whole offline matches to the end.
#include <gtest/gtest.h>

#include <algorithm>

#include "bridge/TavoroEventManager.h"
#include "core/GameManager.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Object.h"
#include "match/GameDiceController.h"
#include "match/GameGUIController.h"
#include "match/LudoGameController.h"
#include "match/LudoPathObjectController.h"
#include "match/LudoPawnController.h"
#include "match/PlayerAvatarController.h"
#include "match/PlayerObject.h"
#include "match/UpdatePlayerTimer.h"
#include "online/PlayFabManager.h"
#include "rest/APIManager.h"
#include "rules/BotScript.h"
#include "rules/SeededRandom.h"
#include "scenes/GameSceneBuilder.h"
#include "scenes/GameSceneLayout.h"
#include "tests/match/flow/FakeRoomClient.h"
#include "tests/support/World.h"

namespace ludo {
namespace {

using test::World;

enum class Seats { AgainstBots, PassAndPlay };

struct FullMatch {
  GameGUIController* gui = nullptr;
  LudoGameController* rules = nullptr;
  APIManager* api = nullptr;
};

FullMatch startMatch(World& world, Seats kind, int opponents, MyGameMode mode, uint64_t seed) {
  FullMatch match;
  world.on(0, [&] {
    auto& session = GameManager::Instance();
    session.offlineMode = true;
    session.LocalMode = kind == Seats::PassAndPlay;
    session.mode = mode;
    GameGUIController::offlinePlayer() = opponents;
    rules::SeededRandom rng(seed);
    const auto script = rules::extractBotMoves(rules::generateBotMoves(session.playerTime, rng));
    session.botDiceValues = script.botDiceValues;
    session.botDelays = script.botDelays;
    auto* online = engine::Object::create("Online");
    auto* manager = online->addComponent<PlayFabManager>();
    match.api = online->addComponent<APIManager>();
    manager->apiManager = match.api;
    scenes::GameSceneBuilder::registerOn(engine::Device::current());
    engine::Device::current().scenes().loadScene(scenes::GameSceneBuilder::kSceneName);
  });
  world.frame();  // the scene is built at the end of this frame
  world.frame();  // and starts in this one
  world.on(0, [&] {
    auto* gameGui = engine::Object::find("GameGui");
    match.gui = gameGui != nullptr ? gameGui->getComponent<GameGUIController>() : nullptr;
    auto* rulesObject = engine::Object::find("GameSpecific");
    match.rules = rulesObject != nullptr ? rulesObject->getComponent<LudoGameController>() : nullptr;
  });
  return match;
}

GameDiceController* dieOf(const FullMatch& match, int rosterIndex) {
  return match.gui->playerObjects[rosterIndex]->dice->getComponent<GameDiceController>();
}

UpdatePlayerTimer* clockOf(const FullMatch& match, int rosterIndex) {
  return match.gui->playerObjects[rosterIndex]->timer->getComponent<UpdatePlayerTimer>();
}

LudoPawnController* pawnOf(const FullMatch& match, int rosterIndex, int slot) {
  return match.gui->playerObjects[rosterIndex]->pawns[slot]->getComponent<LudoPawnController>();
}

bool dieShowsItsFace(const GameDiceController& die) {
  return die.diceValueObject != nullptr && die.diceValueObject->activeSelf();
}

// The local player's roll of `value`, as the offline roll applies it.
void roll(World& world, const FullMatch& match, int value) {
  world.on(0, [&] {
    dieOf(match, match.gui->myIndex)
        ->DiceRoll(std::to_string(value) + ";" + std::to_string(match.gui->currentPlayerIndex));
  });
}

TEST(FullMatchHandOver, ARollWithoutAMovePassesTheTurnThreeTenthsOfASecondAfterTheDieShows) {
  World world;
  auto match = startMatch(world, Seats::AgainstBots, 1, MyGameMode::Classic, 3);
  ASSERT_NE(match.gui, nullptr);
  ASSERT_EQ(match.gui->currentPlayerIndex, 0);
  auto* die = dieOf(match, 0);
  roll(world, match, 4);  // every pawn in the yard: a 4 moves nothing
  ASSERT_TRUE(world.runUntil([&] { return dieShowsItsFace(*die); }, 5));
  const double shown = world.time();
  ASSERT_TRUE(world.runUntil([&] { return match.gui->currentPlayerIndex != 0; }, 5));
  EXPECT_NEAR(world.time() - shown, 0.3, 2 * world.step());
}

TEST(FullMatchHandOver, AMoveWithoutAFurtherRollPassesTheTurnOneSecondAfterThePawnArrives) {
  World world;
  auto match = startMatch(world, Seats::AgainstBots, 1, MyGameMode::Classic, 4);
  ASSERT_NE(match.gui, nullptr);
  auto* pawn = pawnOf(match, 0, 0);
  roll(world, match, 6);  // the only choice: the first pawn comes out, and a six rolls again
  // Every pawn may come out with a six: the player taps the first one.
  ASSERT_TRUE(world.runUntil([&] { return dieShowsItsFace(*dieOf(match, 0)); }, 5));
  world.on(0, [&] { pawn->MakeMove(); });
  ASSERT_TRUE(world.runUntil([&] { return pawn->currentPosition == 0 && !pawn->isWalking(); }, 5));
  world.run(0.5);
  ASSERT_EQ(match.gui->currentPlayerIndex, 0);
  roll(world, match, 3);
  ASSERT_TRUE(world.runUntil([&] { return pawn->currentPosition == 3; }, 5));
  ASSERT_TRUE(world.runUntil([&] { return !pawn->isWalking(); }, 5));
  const double arrived = world.time();
  ASSERT_TRUE(world.runUntil([&] { return match.gui->currentPlayerIndex != 0; }, 5));
  EXPECT_NEAR(world.time() - arrived, 1.0, 2 * world.step());
}

TEST(FullMatchClock, IsHeldWhileTheDieRollsAndFullAgainWhenItShows) {
  World world;
  auto match = startMatch(world, Seats::AgainstBots, 1, MyGameMode::Classic, 5);
  ASSERT_NE(match.gui, nullptr);
  auto* clock = clockOf(match, 0);
  world.run(8);
  const float before = clock->timer->fillAmount();
  ASSERT_LT(before, 0.7f);
  auto* die = dieOf(match, 0);
  roll(world, match, 6);
  EXPECT_TRUE(clock->paused);
  world.run(0.1);
  EXPECT_FLOAT_EQ(clock->timer->fillAmount(), before);
  ASSERT_TRUE(world.runUntil([&] { return dieShowsItsFace(*die); }, 5));
  EXPECT_FALSE(clock->paused);
  EXPECT_GT(clock->timer->fillAmount(), 0.99f);
}

TEST(FullMatchDice, TheLocalSeatsDieAnswersTapsAndTheBotsDieDoesNot) {
  World world;
  auto match = startMatch(world, Seats::AgainstBots, 1, MyGameMode::Classic, 6);
  ASSERT_NE(match.gui, nullptr);
  EXPECT_TRUE(dieOf(match, 0)->isMyDice);
  EXPECT_FALSE(dieOf(match, 1)->isMyDice);
  EXPECT_TRUE(dieOf(match, 0)->button->interactable());
}

// The pawn-position check: the device whose turn starts sends every pawn's
// place, and a receiver moves the pawns that stand elsewhere.
TEST(PawnPositionCheck, TheSeatToPlaySendsEveryPawnAndReceiversMoveTheirsThere) {
  World world;
  auto& room = test::FakeRoomClient::installOn(world.device());
  FullMatch match;
  world.on(0, [&] {
    room.enterRoom("R", {"P1", "P2"}, "P1", "P2");
    room.echoAll = false;
    auto* manager = engine::Object::create("Online")->addComponent<PlayFabManager>();
    manager->PlayFabId = "P1";
    auto& session = GameManager::Instance();
    session.opponentsIDs[0] = "P2";
    session.opponentsNames[0] = "Two";
    session.readyPlayersCount = 2;
    scenes::GameSceneBuilder::registerOn(engine::Device::current());
    engine::Device::current().scenes().loadScene(scenes::GameSceneBuilder::kSceneName);
  });
  world.run(0.3);
  world.on(0, [&] { match.gui = engine::Object::find("GameGui")->getComponent<GameGUIController>(); });
  ASSERT_TRUE(match.gui->AllPlayersReady);
  ASSERT_GE(room.count(185), 1u);
  const std::string sent = std::get<std::string>(room.last(185)->content);
  EXPECT_EQ(room.last(185)->receivers, protocol::Receivers::All);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), ';'), 16);
  EXPECT_NE(sent.find("Yellow0,-1;"), std::string::npos);
  EXPECT_NE(sent.find("Red3,-1;"), std::string::npos);

  auto* pawn = pawnOf(match, 0, 0);  // the bottom seat is yellow on this device
  ASSERT_EQ(pawn->id, "Yellow0");
  struct Step {
    const char* from;
    const char* text;
    int position;  // where the pawn stands afterwards
  };
  const Step steps[] = {
      {"P2", "Yellow0,0;", 0},
      {"P2", "Yellow0,5;Red1,3;", 5},
      {"P2", "Yellow0,99;", 5},                     // beyond its path: ignored
      {"P2", "Yellow7,9;Purple0,9;Yellow0;,;", 5},  // no such slot, no colour, no position
      {"P2", "Yellow0,2;", 5},                      // behind it: no move can take it back there
      {"P2", "Yellow0,-1;", -1},
      // This device's own board echoed back by the room tells it nothing; after
      // a rejoin it comes late and would undo what the device did since.
      {"P1", "Yellow0,0;", -1},
  };
  for (const auto& step : steps) {
    // From the master client (the other device here) or this device itself.
    world.on(0, [&] { room.deliverFrom(step.from, 185, std::string(step.text)); });
    world.run(2.0);
    EXPECT_EQ(pawn->currentPosition, step.position) << step.from << " " << step.text;
  }

  // A board that comes in while the pawn still walks to the last one's place
  // (boards and moves replayed together after a rejoin): the pawn ends listed
  // on its last field only, so no later arrival captures it where it was.
  auto listings = [&] {
    std::vector<int> fields;
    for (size_t i = 0; i < pawn->path.size(); ++i)
      if (pawn->path[i] != nullptr)
        for (const auto* listed : pawn->path[i]->pawns)
          if (listed == pawn) fields.push_back(static_cast<int>(i));
    return fields;
  };
  world.on(0, [&] { room.deliverFrom("P2", 185, std::string("Yellow0,0;")); });
  world.run(2.0);
  world.on(0, [&] {
    room.deliverFrom("P2", 185, std::string("Yellow0,3;"));
    room.deliverFrom("P2", 185, std::string("Yellow0,5;"));
  });
  world.run(2.0);
  EXPECT_EQ(pawn->currentPosition, 5);
  EXPECT_EQ(listings(), std::vector<int>{5});
  world.on(0, [&] { room.deliverFrom("P2", 185, std::string("Yellow0,8;")); });
  world.run(2.0);
  EXPECT_EQ(listings(), std::vector<int>{8});
}

// Offline against bots with the local player idle: every turn of the player
// times out, the bots play, and the first bot home ends the match.
TEST(FullMatch, OfflineABotFinishingEndsTheMatchWithTheOthersUnplaced) {
  for (auto mode : {MyGameMode::Classic, MyGameMode::Quick}) {
    World world;
    std::vector<std::string> hostEvents;
    world.on(0, [&] {
      for (const char* name : {"GameLoaded", "SubmitScore"})
        TavoroEventManager::RegisterHandler(name, [&hostEvents, name](const auto&) { hostEvents.push_back(name); });
    });
    auto match = startMatch(world, Seats::AgainstBots, 2, mode, 11);
    ASSERT_NE(match.gui, nullptr);
    ASSERT_TRUE(world.runUntil([&] { return match.gui->FinishWindowActive; }, 20000)) << static_cast<int>(mode);
    ASSERT_EQ(match.gui->playersFinished.size(), 1u);
    EXPECT_TRUE(match.gui->playersFinished[0]->isBot);
    EXPECT_TRUE(match.api->updatestate.empty());  // the player did not finish
    world.run(1.0);
    // The host hears of the loaded match; an offline result is not submitted.
    EXPECT_EQ(hostEvents, std::vector<std::string>{"GameLoaded"});
  }
}

// Offline against bots with the local player tapping as a person would: the
// first to finish ends the match, and the result goes to the REST backend
// exactly when that is the player (won), never when a bot got there first.
TEST(FullMatch, OfflineTheResultIsReportedExactlyWhenThePlayerFinishes) {
  int playerWins = 0;
  for (uint64_t seed = 1; seed <= 6; ++seed) {
    World world({1, seed});
    auto match = startMatch(world, Seats::AgainstBots, 1, MyGameMode::Quick, seed);
    ASSERT_NE(match.gui, nullptr);
    world.on(0, [] { GameManager::Instance().currentBetting = Betting{BettingType::TwoPlayer, 10, 20, 4}; });
    for (int frame = 0; frame < 60 * 20000 && !match.gui->FinishWindowActive; ++frame) {
      if (frame % 6 == 0 && match.gui->currentPlayerIndex == 0)
        world.on(0, [&] {
          auto* die = dieOf(match, 0);
          if (die->button->interactable()) die->RollDice();
          if (auto* best = match.rules->BestPawnToMove())
            if (best->highlight != nullptr && best->highlight->activeSelf()) best->MakeMove();
        });
      world.frame();
    }
    ASSERT_TRUE(match.gui->FinishWindowActive) << seed;
    ASSERT_FALSE(match.gui->playersFinished.empty()) << seed;
    const bool playerWon = !match.gui->playersFinished[0]->isBot;
    playerWins += playerWon ? 1 : 0;
    EXPECT_EQ(match.api->updatestate.find("UpdatePlayerStats?GameMode=4&GameStats=1") != std::string::npos, playerWon)
        << seed;
    EXPECT_EQ(match.gui->firstPlacePrize, 0);
  }
  std::fprintf(stderr, "the player won %d of 6\n", playerWins);
}

// Pass-and-play: every seat is played on this device; the test taps for
// whoever has the turn, the way a person (or --autoplay) would. Every seat but
// the last is placed in the order it finished, unless the board stalls.
TEST(FullMatch, PassAndPlayRunsToTheEndInEveryRuleSet) {
  struct Case {
    MyGameMode mode;
    int people;
  };
  const Case cases[] = {
      {MyGameMode::Quick, 3},   {MyGameMode::Quick, 4},  {MyGameMode::Classic, 2},
      {MyGameMode::Classic, 3}, {MyGameMode::Master, 2}, {MyGameMode::Master, 4},
  };
  for (const auto& c : cases) {
    World world;
    auto match = startMatch(world, Seats::PassAndPlay, c.people - 1, c.mode, 21);
    ASSERT_NE(match.gui, nullptr);
    auto tap = [&] {
      world.on(0, [&] {
        auto* die = dieOf(match, match.gui->currentPlayerIndex);
        if (die->isMyDice && die->button->interactable()) die->RollDice();
        if (auto* best = match.rules->BestPawnToMove())
          if (best->highlight != nullptr && best->highlight->activeSelf()) best->MakeMove();
      });
    };
    for (int frame = 0; frame < 60 * 20000 && !match.gui->FinishWindowActive; ++frame) {
      if (frame % 6 == 0) tap();
      world.frame();
    }
    const std::string label = std::string(toString(c.mode)) + " with " + std::to_string(c.people);
    ASSERT_TRUE(match.gui->FinishWindowActive) << label;
    const auto& placed = match.gui->playersFinished;
    const bool stalled = world.logContains("No pawn can move any more");
    if (!stalled) { EXPECT_EQ(placed.size(), static_cast<size_t>(c.people - 1)) << label; }
    for (size_t i = 0; i < placed.size(); ++i)
      for (size_t j = i + 1; j < placed.size(); ++j) EXPECT_NE(placed[i], placed[j]) << label;
    std::fprintf(stderr, "%s: %zu placed%s after %.0f game seconds\n", label.c_str(), placed.size(),
                 stalled ? " (stalled)" : "", world.time());
  }
}

}  // namespace
}  // namespace ludo
