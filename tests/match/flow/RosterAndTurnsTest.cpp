// The roster of a match (seats, colours, ids, first turn) and the passing of
// turns between seats, offline, in pass-and-play and in a room.
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "online/PlayFabManager.h"
#include "tests/match/flow/FakeRoomClient.h"
#include "tests/match/flow/FlowFixture.h"

namespace ludo {
namespace {

using test::FlowScreen;
using test::World;

// Listed in the order in which they appear from seat 0 to seat 3 when the rotation is 0. The tests
// compare them for exact equality, so a changed board colour has to be changed here too.
const engine::Color kYellow = engine::Color::rgba8(255, 255, 0, 255);
const engine::Color kGreen = engine::Color::rgba8(100, 219, 0, 255);
const engine::Color kRed = engine::Color::rgba8(255, 26, 26, 255);
const engine::Color kBlue = engine::Color::rgba8(72, 123, 244, 255);

// An offline match (bots) or a pass-and-play one (people) with this many opponents.
enum class Opponents { Bots, People };
// opponents leaves out the player, so a value of 3 fills all four seats. The caller gets the
// screen after one frame has run, with the match built and the turn at seat 0.
FlowScreen startOffline(World& world, int opponents, Opponents kind, size_t device = 0) {
  FlowScreen screen;
  world.on(device, [&] {
    auto& session = GameManager::Instance();
    // The session and the opponent count have to be in place before buildFlowScreen, because the
    // match built there takes its roster from them.
    session.offlineMode = true;
    session.LocalMode = kind == Opponents::People;
    GameGUIController::offlinePlayer() = opponents;
    screen = test::buildFlowScreen();
  });
  world.frame();
  return screen;
}

// The ids come in roster order, which is also turn order. That is not always the order of the
// board seats: entry 1 may sit at seat 2.
std::vector<std::string> rosterIds(const GameGUIController& gui) {
  std::vector<std::string> ids;
  for (const auto& entry : gui.playerObjects) ids.push_back(entry->id);
  return ids;
}

// The number of bots decides which board seats are in use: two or three bots fill the seats from 1
// upwards, while a single bot takes seat 2 and leaves 1 and 3 dark.
TEST(MatchRoster, OfflineSeatsTheBotsAfterThePlayerAndUsesTheDiagonalForOneBot) {
  struct Case {
    int bots;
    std::vector<std::string> ids;
    std::vector<bool> framesShown;  // seats 0..3
  };
  const Case cases[] = {
      {1, {"Player0", "_BOT0"}, {true, false, true, false}},
      {2, {"Player0", "_BOT0", "_BOT1"}, {true, true, true, false}},
      {3, {"Player0", "_BOT0", "_BOT1", "_BOT2"}, {true, true, true, true}},
  };
  // Each case builds its match in a fresh World, so no session or screen state carries over from
  // one bot count to the next.
  for (const auto& c : cases) {
    World world;
    auto screen = startOffline(world, c.bots, Opponents::Bots);
    EXPECT_EQ(rosterIds(*screen.gui), c.ids);
    for (int s = 0; s < 4; ++s) {
      EXPECT_EQ(screen.seats[s].frame->activeSelf(), c.framesShown[s]) << c.bots << " bots, seat " << s;
      EXPECT_EQ(screen.seats[s].die->activeSelf(), c.framesShown[s]) << c.bots << " bots, the die of seat " << s;
    }
    // The second seat of a two-seat match sits across the board.
    const int secondSeat = c.bots == 1 ? 2 : 1;
    // playerObjects is indexed by turn order and seats by place on the board, so with one bot
    // entry 1 must hold the frame of seat 2.
    EXPECT_EQ(screen.gui->playerObjects[1]->AvatarObject, screen.seats[secondSeat].frame);
    // The count includes the player, so three bots give four.
    EXPECT_EQ(screen.gui->ActivePlayersInRoom, c.bots + 1);
    EXPECT_EQ(screen.gui->currentPlayerIndex, 0);
    EXPECT_TRUE(screen.gui->AllPlayersReady);
    world.on(0, [&] { EXPECT_EQ(GameManager::Instance().playerObjects.size(), c.ids.size()); });
  }
}

TEST(MatchRoster, OfflineNamesComeFromThePreferencesOrAreGuestNumbers) {
  World world;
  world.on(0, [] {
    // The number in the key is the bot's, not the roster's: OpponentName1 names the second bot,
    // roster entry 2. The first bot has no stored name and so gets a guest number.
    engine::Device::current().prefs().setString("OpponentName1", "Rafi");
    // A name made only of spaces must not reach the screen; the player is shown as Player0
    // instead.
    GameManager::Instance().nameMy = "  ";
  });
  auto screen = startOffline(world, 2, Opponents::Bots);
  EXPECT_EQ(screen.gui->playerObjects[0]->name, "Player0");
  EXPECT_EQ(screen.gui->playerObjects[2]->name, "Rafi");
  const std::string guest = screen.gui->playerObjects[1]->name;
  // Five letters and six digits make 11. The test stops here on another length, since substr and
  // stoi below would throw on a text that is too short.
  ASSERT_EQ(guest.size(), 11u);
  EXPECT_EQ(guest.substr(0, 5), "Guest");
  const int number = std::stoi(guest.substr(5));
  EXPECT_GE(number, 100000);
  // The upper bound is exclusive, so the highest number accepted here is 999998.
  EXPECT_LT(number, 999999);
  EXPECT_EQ(screen.seatName(0), "Player0");
  EXPECT_TRUE(screen.gui->playerObjects[1]->isBot);
  EXPECT_FALSE(screen.gui->playerObjects[0]->isBot);
}

// Seat s shows colour (s + rotation) % 4 of the yellow, green, red, blue order. With rotation 1,
// seat 3 gives (3 + 1) % 4 = 0, which is yellow.
TEST(MatchRoster, ColoursTurnWithTheDeviceRotation) {
  struct Case {
    int rotation;
    std::array<engine::Color, 4> seats;
  };
  const Case cases[] = {
      {0, {kYellow, kGreen, kRed, kBlue}},
      {1, {kGreen, kRed, kBlue, kYellow}},
      {2, {kRed, kBlue, kYellow, kGreen}},
      {3, {kBlue, kYellow, kGreen, kRed}},
  };
  for (const auto& c : cases) {
    World world;
    // The rotation is set before the screen is built, so that the dice backgrounds and pawns are
    // coloured with it from the start.
    world.on(0, [&] { GameGUIController::rotation() = c.rotation; });
    auto screen = startOffline(world, 3, Opponents::Bots);
    for (int s = 0; s < 4; ++s) {
      EXPECT_EQ(screen.seats[s].diceBackground->color, c.seats[s]) << "rotation " << c.rotation << " seat " << s;
      EXPECT_EQ(screen.seats[s].pawnTops[3]->color, c.seats[s]);
    }
  }
}

TEST(MatchRoster, CaptureFirstModesLockEveryHome) {
  for (auto mode : {MyGameMode::Classic, MyGameMode::Master, MyGameMode::Quick}) {
    World world;
    world.on(0, [&] { GameManager::Instance().mode = mode; });
    auto screen = startOffline(world, 1, Opponents::Bots);
    // Of the three modes only Classic leaves the homes open; Master and Quick both ask for a
    // capture first.
    const bool locked = mode != MyGameMode::Classic;
    EXPECT_EQ(screen.seats[0].homeLock->activeSelf(), locked);
    // With one bot the seats in play are 0 and 2, so these are the two locks that matter.
    EXPECT_EQ(screen.seats[2].homeLock->activeSelf(), locked);
    world.on(0, [&] { EXPECT_EQ(GameManager::Instance().needToKillOpponentToEnterHome, locked); });
  }
}

// Two devices in one room: both order the roster by account id, and each
// sees itself at the bottom and the other across the board.
TEST(MatchRoster, TwoPlayerRoomOrdersByIdAndGivesEachDeviceItsOwnColour) {
  World world(2);
  test::FakeRoomClient* rooms[2] = {&test::FakeRoomClient::installOn(world.device(0)),
                                    &test::FakeRoomClient::installOn(world.device(1))};
  FlowScreen screens[2];
  // The master's id sorts second on purpose. The room lists B-master first, so a roster left in
  // room order, or one that put the master first, would fail the check below.
  const std::string ids[2] = {"B-master", "A-guest"};
  for (size_t d = 0; d < 2; ++d) {
    world.on(d, [&] {
      // The last two arguments are this device's own nickname and the master's. Only the former
      // differs between the two devices.
      rooms[d]->enterRoom("Room1", {"B-master", "A-guest"}, ids[d], "B-master");
      auto* manager = engine::Object::create("Online")->addComponent<PlayFabManager>();
      manager->PlayFabId = ids[d];
      auto& session = GameManager::Instance();
      session.currentPlayersCount = 2;
      session.opponentsIDs[0] = ids[1 - d];
      session.opponentsNames[0] = ids[1 - d] + " name";
      session.nameMy = ids[d] + " name";
      screens[d] = test::buildFlowScreen();
    });
  }
  world.frame();
  for (size_t d = 0; d < 2; ++d) {
    const auto& gui = *screens[d].gui;
    // Both devices must agree on this order, because turn events name a player by roster index
    // alone.
    EXPECT_EQ(rosterIds(gui), (std::vector<std::string>{"A-guest", "B-master"}));
    // myIndex differs per device: B-master finds itself at 1 and A-guest at 0. With two entries, 1
    // - myIndex is the other player.
    EXPECT_EQ(gui.playerObjects[gui.myIndex]->id, ids[d]);
    EXPECT_EQ(gui.playerObjects[gui.myIndex]->AvatarObject, screens[d].seats[0].frame);
    EXPECT_EQ(gui.playerObjects[1 - gui.myIndex]->AvatarObject, screens[d].seats[2].frame);
    world.on(d, [&] { EXPECT_EQ(GameGUIController::RoomName(), "Room1"); });
  }
  // A colour belongs to the player and not to the place on the screen: B-master is yellow at seat
  // 0 on its own device and yellow at seat 2 on the other one.
  EXPECT_EQ(screens[0].seats[0].diceBackground->color, kYellow);  // master
  EXPECT_EQ(screens[0].seats[2].diceBackground->color, kRed);
  EXPECT_EQ(screens[1].seats[0].diceBackground->color, kRed);  // the other device
  EXPECT_EQ(screens[1].seats[2].diceBackground->color, kYellow);
  // Every device told the room it is ready.
  EXPECT_EQ(rooms[0]->count(179), 1u);
  EXPECT_EQ(std::get<int32_t>(rooms[1]->last(179)->content), 0);
}

TEST(MatchRoster, ThreePlayerRoomSeatsAPlaceholderAndTakesItOutAgain) {
  World world;
  auto& room = test::FakeRoomClient::installOn(world.device());
  FlowScreen screen;
  world.on(0, [&] {
    room.enterRoom("Room3", {"P1", "P2", "P3"}, "P1", "P1");
    auto* manager = engine::Object::create("Online")->addComponent<PlayFabManager>();
    manager->PlayFabId = "P1";
    auto& session = GameManager::Instance();
    session.type = MyGameType::ThreePlayer;
    // The session has room for three opponents, so the third slot stays empty in a three-player
    // match.
    session.opponentsIDs = {"P2", "P3", ""};
    session.opponentsNames = {"Two", "Three", ""};
    // Counts all three as ready beforehand, so the match starts without ready events from P2 and
    // P3.
    session.readyPlayersCount = 3;
    screen = test::buildFlowScreen();
  });
  world.frame();
  EXPECT_EQ(rosterIds(*screen.gui), (std::vector<std::string>{"P1", "P2", "P3"}));
  EXPECT_EQ(screen.gui->ActivePlayersInRoom, 3);
  // The fourth board seat takes no part: it has no roster entry, its avatar is inactive and its
  // name is blank.
  EXPECT_FALSE(screen.seats[3].avatar->Active);
  EXPECT_EQ(screen.seatName(3), "");
  world.run(0.2);
  EXPECT_TRUE(screen.gui->AllPlayersReady);
  // One of the three leaves: the other two play on.
  world.on(0, [&] { room.removePlayer("P3"); });
  world.run(2.1);
  EXPECT_EQ(screen.gui->ActivePlayersInRoom, 2);
  // Two players remain, so the match continues. In a two-player room the same departure would
  // leave one player, who wins at once.
  EXPECT_FALSE(screen.gui->FinishWindowActive);
}

TEST(MatchStart, AnOnlineMatchWaitsUntilEveryDeviceIsReady) {
  World world;
  auto& room = test::FakeRoomClient::installOn(world.device());
  FlowScreen screen;
  world.on(0, [&] {
    room.enterRoom("Room", {"P1", "P2"}, "P1", "P1");
    auto* manager = engine::Object::create("Online")->addComponent<PlayFabManager>();
    manager->PlayFabId = "P1";
    GameManager::Instance().opponentsIDs[0] = "P2";
    GameManager::Instance().opponentsNames[0] = "Two";
    screen = test::buildFlowScreen();
  });
  // readyPlayersCount was not filled in beforehand this time, so even a full second must not start
  // the match, and no seat has a running clock (-1).
  world.run(1.0);
  EXPECT_FALSE(screen.gui->AllPlayersReady);
  EXPECT_EQ(screen.seatWithClock(), -1);
  world.on(0, [] { GameManager::Instance().readyPlayersCount += 1; });  // the other device's 179
  world.run(0.15);
  EXPECT_TRUE(screen.gui->AllPlayersReady);
  EXPECT_EQ(screen.seatWithClock(), 0);  // P1 sorts first and starts
}

TEST(TurnRotation, AnOfflineTurnEndPassesToTheNextSeatAndWrapsAround) {
  World world;
  auto screen = startOffline(world, 3, Opponents::Bots);
  std::vector<int> order;
  for (int k = 0; k < 5; ++k) {
    order.push_back(screen.gui->currentPlayerIndex);
    // The index is read before each turn ends, so five rounds record 0, 1, 2, 3, 0. The fifth call
    // then moves the turn on once more, which is why the clock ends at seat 1.
    world.on(0, [&] { screen.gui->SendFinishTurn(); });
  }
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 0}));
  EXPECT_EQ(screen.seatWithClock(), 1);
}

TEST(TurnRotation, SkipsSeatsThatFinishedOrLeft) {
  World world;
  auto screen = startOffline(world, 3, Opponents::Bots);
  // A seat can drop out in two ways, by finishing or by leaving the room, and the rotation has to
  // pass over both: from 0 it goes straight to 3.
  screen.seats[1].avatar->Active = false;  // finished
  screen.seats[2].avatar->PlayerLeftRoom();
  world.on(0, [&] { screen.gui->SendFinishTurn(); });
  EXPECT_EQ(screen.gui->currentPlayerIndex, 3);
  // The argument is the seat to move on from, not the seat to move to. After 3 the search wraps
  // around to 0, which is still active.
  world.on(0, [&] { screen.gui->setCurrentPlayerIndex(3); });
  EXPECT_EQ(screen.gui->currentPlayerIndex, 0);
}

TEST(TurnRotation, WithNoSeatActiveTheIndexStaysWhereItWas) {
  World world;
  auto screen = startOffline(world, 3, Opponents::Bots);
  for (auto& seat : screen.seats) seat.avatar->Active = false;
  // The turn stood at 0, so ending at 2 shows that the search begins at the given seat, goes round
  // once and stops there when it finds nobody active.
  world.on(0, [&] { screen.gui->setCurrentPlayerIndex(2); });
  EXPECT_EQ(screen.gui->currentPlayerIndex, 2);
}

TEST(TurnRotation, ARoomTurnEventOnlyCountsForTheSeatWhoseTurnItIs) {
  World world;
  auto& room = test::FakeRoomClient::installOn(world.device());
  FlowScreen screen;
  world.on(0, [&] {
    room.enterRoom("Room", {"P1", "P2"}, "P1", "P1");
    auto* manager = engine::Object::create("Online")->addComponent<PlayFabManager>();
    manager->PlayFabId = "P1";
    auto& session = GameManager::Instance();
    session.opponentsIDs[0] = "P2";
    session.opponentsNames[0] = "Two";
    session.readyPlayersCount = 2;
    screen = test::buildFlowScreen();
  });
  world.run(0.2);
  ASSERT_EQ(screen.gui->currentPlayerIndex, 0);
  world.on(0, [&] {
    // A 172 carries the roster index of the seat whose turn ends, as an int32. It counts only if
    // that is the current seat, here 0.
    room.deliver(172, int32_t{1});        // not the current seat
    room.deliver(172, std::string("0"));  // wrong content kind
    room.deliver(172, int32_t{7});        // not a seat
  });
  EXPECT_EQ(screen.gui->currentPlayerIndex, 0);
  // The local end of turn goes through the room and comes back to every device.
  world.on(0, [&] { screen.gui->SendFinishTurn(); });
  ASSERT_NE(room.last(172), nullptr);
  EXPECT_EQ(room.last(172)->receivers, protocol::Receivers::All);
  // Sending alone does not move the turn. The index changes a frame later, when the room hands the
  // event back, so the sender changes seats the same way as the other devices.
  EXPECT_EQ(screen.gui->currentPlayerIndex, 0);
  world.frame();
  EXPECT_EQ(screen.gui->currentPlayerIndex, 1);
  // A duplicate of the same 172 arriving late is dropped.
  world.on(0, [&] { room.deliver(172, int32_t{0}); });
  EXPECT_EQ(screen.gui->currentPlayerIndex, 1);
}

// Two people across the board: the empty seats show no die either.
TEST(PassAndPlay, TwoPeopleAcrossTheBoardLeaveTheEmptySeatsWithoutADie) {
  World world;
  auto screen = startOffline(world, 1, Opponents::People);
  // One opponent sits diagonally across, so only the even seats 0 and 2 have a die.
  for (int s = 0; s < 4; ++s) EXPECT_EQ(screen.seats[s].die->activeSelf(), s % 2 == 0) << "seat " << s;
}

TEST(PassAndPlay, TheDevicesSeatMovesToThePersonWhoseTurnItIs) {
  World world;
  auto screen = startOffline(world, 2, Opponents::People);
  EXPECT_EQ(rosterIds(*screen.gui), (std::vector<std::string>{"Player0", "Player1", "Player2"}));
  std::vector<std::pair<int, std::string>> seats;
  // Four rounds for three people, so that the last one shows the device going back to Player0.
  for (int k = 0; k < 4; ++k) {
    seats.emplace_back(screen.gui->myIndex, screen.gui->myId);
    world.on(0, [&] {
      EXPECT_TRUE(GameManager::Instance().isMyTurn);  // each person gets a turn of their own
      screen.gui->SendFinishTurn();
    });
  }
  EXPECT_EQ(seats,
            (std::vector<std::pair<int, std::string>>{{0, "Player0"}, {1, "Player1"}, {2, "Player2"}, {0, "Player0"}}));
}

TEST(PassAndPlay, APersonWhoFinishedIsSkippedAndTheNextOneGetsTheTurnAtOnce) {
  World world;
  auto screen = startOffline(world, 2, Opponents::People);
  // FinishedGame also passes the turn on, so no SendFinishTurn follows it here.
  world.on(0, [&] { screen.gui->FinishedGame(); });  // Player0 brings the last pawn home
  EXPECT_FALSE(screen.gui->FinishWindowActive);
  EXPECT_EQ(screen.gui->currentPlayerIndex, 1);
  EXPECT_EQ(screen.gui->myId, "Player1");
  world.on(0, [&] { screen.gui->SendFinishTurn(); });
  EXPECT_EQ(screen.gui->myId, "Player2");
  // From Player2 the turn wraps past Player0, who has finished, and lands on Player1.
  world.on(0, [&] { screen.gui->SendFinishTurn(); });
  EXPECT_EQ(screen.gui->myId, "Player1");
  world.on(0, [&] { screen.gui->FinishedGame(); });  // Player1: one left, the match is over
  EXPECT_TRUE(screen.gui->FinishWindowActive);
  // Only the two who brought their pawns home are in this list. Player2 never finished, yet still
  // gets the last row of the results.
  ASSERT_EQ(screen.gui->playersFinished.size(), 2u);
  EXPECT_EQ(screen.resultName(0), screen.gui->playerObjects[0]->name);
  EXPECT_EQ(screen.resultName(2), screen.gui->playerObjects[2]->name);  // unplaced, last
}

}  // namespace
}  // namespace ludo
