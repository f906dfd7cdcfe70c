// Places and prizes, the end of a match, players who leave, the result
// window, leaving to the menu, and the result report to the REST backend.
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "core/Ticks.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "online/PlayFabManager.h"
#include "platform/device/RecordingConnectivity.h"
#include "platform/services/Services.h"
#include "rest/APIManager.h"
#include "tests/match/flow/FakeRoomClient.h"
#include "tests/match/flow/FlowFixture.h"

namespace ludo {
namespace {

using test::FlowScreen;
using test::World;

// The device's online manager with a REST component that records what it
// was asked to send (it has no server, so the requests themselves fail).
struct Backend {
  PlayFabManager* manager = nullptr;
  // Its `updatestate` holds the address of the result report, which is what the tests read; it
  // stays empty when nothing was reported.
  APIManager* api = nullptr;
};
// Call it inside world.on, as the objects are created on the current device. In the room tests the
// account id must equal the local player's id in the room (P1), which is how the device knows its
// own seat.
Backend addBackend(const std::string& accountId) {
  Backend backend;
  auto* online = engine::Object::create("Online");
  backend.manager = online->addComponent<PlayFabManager>();
  backend.manager->PlayFabId = accountId;
  backend.api = online->addComponent<APIManager>();
  backend.manager->apiManager = backend.api;
  return backend;
}

// Returns the query part of the report, or an empty string when there was none. An address ending
// in "Ludo/UpdatePlayerStats?GameMode=7&GameStats=1" gives "GameMode=7&GameStats=1".
std::string reportedResult(const Backend& backend) {
  const std::string& url = backend.api->updatestate;
  const auto at = url.find("Ludo/UpdatePlayerStats?");
  // 23 is the length of the marker searched for above, question mark included; the two must change
  // together.
  return at == std::string::npos ? "" : url.substr(at + 23);
}

struct OfflineMatch {
  FlowScreen screen;
  Backend backend;
};
// Starts an offline match of the local player and `bots` opponents, so 3 fills all four seats. The
// table id comes back as GameMode in the result report. Other session flags, such as
// BotOnlineMode, are left alone, so a test may set them beforehand.
OfflineMatch startAgainstBots(World& world, int bots, int tableId = 5) {
  OfflineMatch match;
  world.on(0, [&] {
    auto& session = GameManager::Instance();
    session.offlineMode = true;
    session.currentWinningAmount = 900;
    session.currentBetting = Betting{BettingType::FourPlayer, 100, 900, tableId};
    GameGUIController::offlinePlayer() = bots;
    match.backend = addBackend("ACC1");
    match.screen = test::buildFlowScreen();
  });
  // The controller starts in this frame and reads the session then, which is why the session is
  // filled in before it.
  world.frame();
  return match;
}

// Passes the turn on until the wanted roster index has it. The guard stops after eight hand-overs,
// two rounds of a full table, so a turn that never gets there cannot hang the test.
void giveTurnTo(World& world, GameGUIController& gui, int seat) {
  for (int guard = 0; guard < 8 && gui.currentPlayerIndex != seat; ++guard) world.on(0, [&] { gui.SendFinishTurn(); });
}

TEST(MatchEnd, OfflineABotFinishingFirstEndsTheMatchWithEveryoneElseUnplaced) {
  World world;
  auto match = startAgainstBots(world, 3);
  auto& gui = *match.screen.gui;
  // FinishedGame records the player whose turn it is, so the turn goes to roster index 2 first.
  // Index 0 is the local player, which makes index 2 the second bot, "_BOT1".
  giveTurnTo(world, gui, 2);
  world.on(0, [&] { gui.FinishedGame(); });
  EXPECT_TRUE(gui.FinishWindowActive);
  EXPECT_EQ(match.screen.seatWithClock(), -1);  // every clock stopped
  ASSERT_EQ(gui.playersFinished.size(), 1u);
  EXPECT_EQ(gui.playersFinished[0]->id, "_BOT1");
  EXPECT_EQ(match.screen.resultName(0), gui.playerObjects[2]->name);
  // The others follow in roster order; with several unplaced nobody gets a place marker.
  EXPECT_EQ(match.screen.resultName(1), gui.playerObjects[0]->name);
  // With index 2 moved to the top, the remaining order is 0, 1, 3.
  EXPECT_EQ(match.screen.resultName(2), gui.playerObjects[1]->name);
  EXPECT_EQ(match.screen.resultName(3), gui.playerObjects[3]->name);
  EXPECT_TRUE(match.screen.placeIndicators[0]->activeSelf());
  for (int slot = 1; slot < 4; ++slot) EXPECT_FALSE(match.screen.placeIndicators[slot]->activeSelf());
  EXPECT_TRUE(match.screen.seats[2].avatar->Crown->activeSelf());
  EXPECT_EQ(reportedResult(match.backend), "");  // the player did not finish: nothing to report
}

// No turn is passed here: the match opens with roster index 0, the local player, so FinishedGame
// records "Player0".
TEST(MatchEnd, OfflineThePlayerFinishingFirstWinsWithoutPrizeAndTheResultIsReported) {
  World world;
  auto match = startAgainstBots(world, 2, /*tableId=*/7);
  auto& gui = *match.screen.gui;
  world.on(0, [&] { gui.FinishedGame(); });
  EXPECT_TRUE(gui.FinishWindowActive);
  ASSERT_FALSE(gui.playersFinished.empty());
  EXPECT_EQ(gui.playersFinished[0]->id, "Player0");
  // Zero although the session holds a winning amount of 900.
  EXPECT_EQ(gui.firstPlacePrize, 0);  // an offline match pays no prize
  EXPECT_EQ(match.screen.prizeText[0]->getComponent<engine::Text>()->text, "0");
  EXPECT_FALSE(match.screen.prizeMain[1]->activeSelf());
  // GameMode is the table id passed in above; GameStats is 1 for a first place and 0 for a later
  // one.
  EXPECT_EQ(reportedResult(match.backend), "GameMode=7&GameStats=1");
}

// Sets up the session by hand because startAgainstBots would choose a table. With currentBetting
// left at its default the report carries GameMode=0.
TEST(MatchEnd, OfflineWithoutAChosenTableTheResultIsReportedForTableZero) {
  World world;
  OfflineMatch match;
  world.on(0, [&] {
    GameManager::Instance().offlineMode = true;
    GameGUIController::offlinePlayer() = 1;
    match.backend = addBackend("ACC1");
    match.screen = test::buildFlowScreen();
  });
  world.frame();
  world.on(0, [&] { match.screen.gui->FinishedGame(); });
  EXPECT_EQ(reportedResult(match.backend), "GameMode=0&GameStats=1");
}

TEST(MatchEnd, TheBoardShowsTheTablePrizeAndAnOnlineBotMatchPaysIt) {
  struct Case {
    bool botOnline;
    const char* firstPrize;
  };
  // Both cases play for the same 900; the flag alone decides whether it becomes the first prize.
  // It is set before startAgainstBots because the controller works out the prizes when it starts.
  for (const auto& c : {Case{false, "0"}, Case{true, "900"}}) {
    World world;
    world.on(0, [&] { GameManager::Instance().BotOnlineMode = c.botOnline; });
    auto match = startAgainstBots(world, 1);
    EXPECT_EQ(match.screen.gui->firstPlacePrize, std::stoi(c.firstPrize));
    EXPECT_EQ(match.screen.gui->secondPlacePrize, 0);
  }
}

// Four devices' worth of finishes as one of them (P1) sees them.
struct RoomMatch {
  test::FakeRoomClient* room = nullptr;  // owned by the device's services
  FlowScreen screen;
  Backend backend;
};
// Brings up a four-player room as P1's device sees it, with P1 also the master client. P1 to P4
// take seats 0 to 3 in that order. The table is number 3 and the winning amount 400, which the
// tests expect in the report and the prize.
void startFourPlayerRoom(World& world, RoomMatch& match) {
  match.room = &test::FakeRoomClient::installOn(world.device());
  world.on(0, [&] {
    match.room->enterRoom("Room4", {"P1", "P2", "P3", "P4"}, "P1", "P1");
    match.room->echoAll = false;
    match.backend = addBackend("P1");
    auto& session = GameManager::Instance();
    session.type = MyGameType::FourPlayer;
    session.opponentsIDs = {"P2", "P3", "P4"};
    session.opponentsNames = {"Two", "Three", "Four"};
    session.readyPlayersCount = 4;
    session.currentWinningAmount = 400;
    session.currentBetting = Betting{BettingType::FourPlayer, 100, 400, 3};
    match.screen = test::buildFlowScreen();
  });
  // Gives the controller time to start the match before a test delivers events to it.
  world.run(0.2);
}

TEST(MatchEnd, FourPlayersOnlinePlayOnAfterTwoFinishesAndTheLastIsPlacedFourth) {
  RoomMatch match;
  World world;
  startFourPlayerRoom(world, match);
  auto& gui = *match.screen.gui;
  // Event 178 announces a finish and carries the finisher's id. Sender and id have to agree for it
  // to count, so P2 reports P2 here. The active players drop from 4 to 3.
  world.on(0, [&] { match.room->deliverFrom("P2", 178, std::string("P2")); });
  EXPECT_FALSE(gui.FinishWindowActive);
  EXPECT_EQ(gui.ActivePlayersInRoom, 3);

  world.on(0, [&] { gui.FinishedGame(); });  // P1 has the turn and brings its last pawn home
  EXPECT_TRUE(gui.iFinished);
  ASSERT_NE(match.room->last(178), nullptr);
  EXPECT_EQ(std::get<std::string>(match.room->last(178)->content), "P1");
  // Sent to the others alone, since this device has already recorded its own finish.
  EXPECT_EQ(match.room->last(178)->receivers, protocol::Receivers::Others);
  EXPECT_EQ(reportedResult(match.backend), "GameMode=3&GameStats=0");  // second place
  EXPECT_TRUE(match.screen.tipButton->activeSelf());
  EXPECT_FALSE(gui.FinishWindowActive);

  // The leave control of a settled player opens the result window instead.
  world.on(0, [&] { match.room->deliverFrom("P3", 178, std::string("P3")); });
  EXPECT_FALSE(gui.FinishWindowActive);  // P4's own device ends the match
  // P4 is the last one playing, yet the window waited for this message. Its arrival completes the
  // order P2, P1, P3, P4.
  world.on(0, [&] { match.room->deliverFrom("P4", 178, std::string("P4")); });
  ASSERT_TRUE(gui.FinishWindowActive);
  std::vector<std::string> places;
  for (const auto& seat : gui.playersFinished) places.push_back(seat->id);
  EXPECT_EQ(places, (std::vector<std::string>{"P2", "P1", "P3", "P4"}));
  EXPECT_EQ(match.screen.resultName(3), "Four");
  // A finish reported twice is recorded once.
  world.on(0, [&] { match.room->deliverFrom("P3", 178, std::string("P3")); });
  // A repeated entry would make this 5.
  EXPECT_EQ(gui.playersFinished.size(), 4u);
}

// P3 claims a finish first for the local player and then for a third one. Both are dropped because
// the sender is not the player named, so the list, the count of 4 and the report stay as they
// were.
TEST(MatchEnd, AFinishAnnouncedForAnotherPlayerIsIgnored) {
  RoomMatch match;
  World world;
  startFourPlayerRoom(world, match);
  auto& gui = *match.screen.gui;
  world.on(0, [&] {
    match.room->deliverFrom("P3", 178, std::string("P1"));  // this device's own player
    match.room->deliverFrom("P3", 178, std::string("P2"));
  });
  EXPECT_TRUE(gui.playersFinished.empty());
  EXPECT_EQ(gui.ActivePlayersInRoom, 4);
  EXPECT_EQ(reportedResult(match.backend), "");  // no result recorded for the local player
}

// Counterpart of the four-finishes test: here the local player is the one left over. When the
// third finish arrives, this device places P1 fourth by itself, announces it with its own event
// 178 and reports it, without FinishedGame being called.
TEST(MatchEnd, TheLastPlayerLeftInARoomEndsTheMatchAndRecordsItself) {
  RoomMatch match;
  World world;
  startFourPlayerRoom(world, match);
  auto& gui = *match.screen.gui;
  world.on(0, [&] {
    match.room->deliverFrom("P2", 178, std::string("P2"));
    match.room->deliverFrom("P3", 178, std::string("P3"));
    match.room->deliverFrom("P4", 178, std::string("P4"));
  });
  ASSERT_TRUE(gui.FinishWindowActive);
  ASSERT_EQ(gui.playersFinished.size(), 4u);
  EXPECT_EQ(gui.playersFinished[3]->id, "P1");
  EXPECT_EQ(std::get<std::string>(match.room->last(178)->content), "P1");
  // Fourth place is reported with the same GameStats=0 as second place.
  EXPECT_EQ(reportedResult(match.backend), "GameMode=3&GameStats=0");
}

// One player is home when the board stalls. Unlike a normal end, where the last player is placed
// too, P1, P3 and P4 stay out of playersFinished.
TEST(MatchEnd, AStalledMatchKeepsTheFinishersPlacesAndPlacesNobodyElse) {
  RoomMatch match;
  World world;
  startFourPlayerRoom(world, match);
  auto& gui = *match.screen.gui;
  world.on(0, [&] {
    match.room->deliverFrom("P2", 178, std::string("P2"));
    gui.EndStalledMatch();
  });
  ASSERT_TRUE(gui.FinishWindowActive);
  ASSERT_EQ(gui.playersFinished.size(), 1u);
  EXPECT_EQ(gui.playersFinished[0]->id, "P2");
  EXPECT_FALSE(gui.iFinished);
  // The room counts what this device sent; the finish delivered from P2 is not included, so 0
  // means that P1 announced nothing.
  EXPECT_EQ(match.room->count(178), 0u);         // this device did not record itself
  EXPECT_EQ(reportedResult(match.backend), "");  // and reported nothing
  EXPECT_EQ(gui.firstPlacePrize, 400);           // the first finisher keeps the prize
  EXPECT_EQ(match.screen.resultName(0), "Two");
}

TEST(MatchEnd, AStalledMatchWithoutAFinisherPaysNobody) {
  RoomMatch match;
  World world;
  startFourPlayerRoom(world, match);
  world.on(0, [&] { match.screen.gui->EndStalledMatch(); });
  EXPECT_TRUE(match.screen.gui->playersFinished.empty());
  // The table's winning amount is 400, but with nobody placed the window shows 0.
  EXPECT_EQ(match.screen.prizeText[0]->getComponent<engine::Text>()->text, "0");
}

// The checks sit on both sides of the two-second limit: at 1.9 s after the departure the match
// still runs, at 2.1 s it is over.
TEST(Leaving, AnOpponentWhoLeavesIsTakenOutTwoSecondsLaterAndTheOneLeftWins) {
  World world;
  auto& room = test::FakeRoomClient::installOn(world.device());
  FlowScreen screen;
  Backend backend;
  world.on(0, [&] {
    room.enterRoom("Room2", {"P1", "P2"}, "P1", "P1");
    backend = addBackend("P1");
    auto& session = GameManager::Instance();
    session.opponentsIDs[0] = "P2";
    session.opponentsNames[0] = "Two";
    session.readyPlayersCount = 2;
    session.currentBetting = Betting{BettingType::TwoPlayer, 50, 90, 2};
    screen = test::buildFlowScreen();
  });
  world.run(0.2);
  world.on(0, [&] { room.removePlayer("P2"); });
  world.run(1.9);
  EXPECT_FALSE(screen.gui->FinishWindowActive);
  world.run(0.2);
  ASSERT_TRUE(screen.gui->FinishWindowActive);
  // P1 alone is placed; the player who left gets no place.
  ASSERT_EQ(screen.gui->playersFinished.size(), 1u);
  EXPECT_EQ(screen.gui->playersFinished[0]->id, "P1");
  EXPECT_EQ(reportedResult(backend), "GameMode=2&GameStats=1");
  // In a match of two the opponent sits at seat 2, across from the local player, and not at seat
  // 1.
  EXPECT_FALSE(screen.seats[2].avatar->Active);
  EXPECT_TRUE(screen.seats[2].avatar->leftRoomObject->activeSelf());
  EXPECT_EQ(screen.seats[2].avatar->MainObject->localScale(), (engine::Vec2{0.8f, 0.8f}));
}

// P3 is away for 1.0 s and the test then runs 3.0 s more, well past the moment at which the
// departure would have taken effect. The count of 4 shows that coming back cancelled it.
TEST(Leaving, APlayerWhoComesBackWithinTwoSecondsIsNeverTakenOut) {
  RoomMatch match;
  World world;
  startFourPlayerRoom(world, match);
  world.on(0, [&] { match.room->removePlayer("P3"); });
  world.run(1.0);
  world.on(0, [&] { match.room->addPlayer("P3"); });
  world.run(3.0);
  EXPECT_EQ(match.screen.gui->ActivePlayersInRoom, 4);
  EXPECT_TRUE(match.screen.seats[2].avatar->Active);
}

// The departures are more than two seconds apart, so the second is handled while P2 is still
// absent. Taking P2 out again would lower the count to 1 and end the match instead of leaving 2.
TEST(Leaving, EachDepartureLowersTheCountOfPlayersOnce) {
  RoomMatch match;
  World world;
  startFourPlayerRoom(world, match);
  world.on(0, [&] { match.room->removePlayer("P2"); });
  world.run(2.1);
  EXPECT_EQ(match.screen.gui->ActivePlayersInRoom, 3);
  world.on(0, [&] { match.room->removePlayer("P3"); });
  world.run(2.1);
  // P2 is still listed as gone, but it was already taken out.
  EXPECT_EQ(match.screen.gui->ActivePlayersInRoom, 2);
  EXPECT_FALSE(match.screen.gui->FinishWindowActive);
}

TEST(Leaving, APlayerWhoLeavesAfterFinishingKeepsTheFinishedFrame) {
  RoomMatch match;
  World world;
  startFourPlayerRoom(world, match);
  // The finish comes before the departure and already lowers the count from 4 to 3. The departure
  // must not lower it again, nor shrink the frame to the 0.8 scale of a player who left early.
  world.on(0, [&] { match.room->deliverFrom("P2", 178, std::string("P2")); });
  world.on(0, [&] { match.room->removePlayer("P2"); });
  world.run(2.1);
  auto* frame = match.screen.seats[1].avatar;
  EXPECT_TRUE(frame->finished);
  EXPECT_FALSE(frame->leftRoomObject->activeSelf());
  EXPECT_EQ(frame->MainObject->localScale(), (engine::Vec2{1, 1}));
  EXPECT_EQ(match.screen.gui->ActivePlayersInRoom, 3);
}

// LeaveGame's argument tells the two ways apart: false, from the leave control, opens the results
// for a player who has finished; true, from the results, really leaves. The disconnect count shows
// it, 0 after the first call and 1 after the second.
TEST(Leaving, TheLeaveControlOfAFinishedPlayerOpensTheResultsAndTheResultsLeaveToTheMenu) {
  RoomMatch match;
  World world;
  startFourPlayerRoom(world, match);
  auto& gui = *match.screen.gui;
  world.on(0, [&] {
    gui.FinishedGame();
    gui.LeaveGame(false);
  });
  EXPECT_TRUE(gui.FinishWindowActive);
  EXPECT_EQ(match.room->disconnects, 0);
  world.on(0, [&] { gui.LeaveGame(true); });
  // The change of scene is carried out at the end of a frame, so one has to pass before the menu
  // can be looked for.
  world.frame();
  EXPECT_EQ(match.room->disconnects, 1);
  // No scene called MenuScene is registered in this test, so its name is looked for in the log and
  // not as a built object.
  EXPECT_TRUE(world.logContains("MenuScene"));
  world.on(0, [&] {
    auto& session = GameManager::Instance();
    EXPECT_FALSE(session.roomOwner);
    EXPECT_EQ(session.readyPlayersCount, 1);  // reset for the next match
    EXPECT_EQ(engine::Device::current().prefs().getInt("GamesPlayed"), 2);
  });
}

// Leaving an online match moves the rewarded-video counter of the record on.
TEST(Leaving, AnOnlineLeaveMovesTheVideoCounterOnAfterAnHourAndResetsItAfterADay) {
  struct Case {
    int64_t agoSeconds;
    const char* countBefore;
    const char* countAfter;
    bool timeRenewed;
  };
  // A count below the limit goes up by one once an hour has passed. At 3 it stays until a day has
  // passed and then starts again at 0. The stored time is renewed exactly when the count changes.
  const Case cases[] = {
      {2 * 3600, "1", "2", true},
      {30 * 60, "1", "1", false},   // within the hour: nothing
      {2 * 86400, "3", "0", true},  // used up, and a day has passed
      {2 * 3600, "3", "3", false},  // used up, but not a day yet
  };
  for (const auto& c : cases) {
    RoomMatch match;
    World world;
    // There are ten million ticks in a second, so two hours ago means 72,000,000,000 ticks before
    // now.
    const int64_t stored = nowTicks() - c.agoSeconds * 10'000'000;
    world.on(0, [&] {
      auto& record = GameManager::Instance().myPlayerData;
      // The record's data is optional and has to hold a map, even an empty one, before the two
      // entries below can be written through it.
      record.data = platform::UserDataRecords{};
      (*record.data)[MyPlayerData::AdLastFreeTime].Value = std::to_string(stored);
      (*record.data)[MyPlayerData::AdLastCount].Value = c.countBefore;
    });
    startFourPlayerRoom(world, match);
    // P1 has not finished, so leaving with false really leaves the match and does not open the
    // results.
    world.on(0, [&] { match.screen.gui->LeaveGame(false); });
    world.on(0, [&] {
      const auto& data = *GameManager::Instance().myPlayerData.data;
      EXPECT_EQ(data.at(MyPlayerData::AdLastCount).Value, c.countAfter) << c.agoSeconds;
      // The new time depends on the clock, so the test checks whether the stored text changed and
      // not what it became.
      EXPECT_EQ(data.at(MyPlayerData::AdLastFreeTime).Value != std::to_string(stored), c.timeRenewed) << c.agoSeconds;
    });
  }
}

TEST(Leaving, AnOfflineMatchIsLeftToTheMenuWithOrWithoutNetwork) {
  for (bool connected : {true, false}) {
    World world;
    // The connectivity service is replaced before the match is built, so that the match sees the
    // chosen network state from its start.
    auto& connectivity = world.device().services().connectivity.emplace<platform::RecordingConnectivity>();
    connectivity.connected = connected;
    auto match = startAgainstBots(world, 1);
    world.on(0, [&] {
      // Registered here so that the menu is really built, and its "Menu" object proves that the
      // match was left.
      engine::Device::current().scenes().registerScene("MenuScene", [] { engine::Object::create("Menu"); });
      match.screen.gui->LeaveGame(false);
      // Checked right after the call, before a frame has passed: the session is reset by LeaveGame
      // itself and does not wait for the menu to load.
      EXPECT_FALSE(GameManager::Instance().offlineMode);  // the session is reset either way
    });
    world.frame();
    EXPECT_NE(world.find("Menu"), nullptr) << (connected ? "connected" : "no network");
  }
}

}  // namespace
}  // namespace ludo
