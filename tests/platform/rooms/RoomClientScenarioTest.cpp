// What the online manager relies on, played by several devices against the
// room service: once in-process over the cores, once over real WebSockets on
// loopback. The same test body runs for both transports.
#include <gtest/gtest.h>

#include "tests/platform/rooms/ClientWorld.h"

namespace ludo::platform::testing {
namespace {

using namespace protocol;
using namespace std::chrono_literals;

// Plays room and chat clients against a service and checks the callback lines and client state
// that result. A typical test takes devices from the fixture's world, connects them, starts an
// operation whose boolean result says whether the client accepted it, and then runs the world
// until a condition holds. Waiting comes before checking because outcomes arrive later, through
// callbacks. Matchmaking tries a random join on the "m" property and creates a room from the
// options built here when that fails, so devices asking in turn for the same value meet in one
// room.
RoomOptions publicRoom(const std::string& m, uint32_t maxPlayers = 4, uint32_t playerTtlMs = 30'000) {
  RoomOptions o;
  o.maxPlayers = maxPlayers;
  o.playerTtlMs = playerTtlMs;
  o.emptyRoomTtlMs = 60;
  o.customProperties = {{"m", Value{m}}, {"fp", Value{0}}};
  o.lobbyProperties = {"m", "v"};
  return o;
}
// The random-join filter. Its key and value type have to match what publicRoom stores under "m",
// or matchmaking would create a new room each time.
Properties expectM(const std::string& m) { return {{"m", Value{m}}}; }

// GoogleTest builds a new fixture for each test and parameter, so the world starts afresh and
// fixed room names such as "ref123" or "table" can't collide between runs.
class RoomClientScenario : public ::testing::TestWithParam<Transport> {
 protected:
  RoomClientScenario() : world(GetParam()) {}

  // Random join, or create when nothing matches: the matchmaking step of the online manager.
  void matchmake(TestDevice& d, const std::string& m) {
    ASSERT_TRUE(d.room->joinRandomRoom(expectM(m), 0));
    // Stops on either outcome. The count looks at the whole log, so a "randomFailed" line left
    // from an earlier attempt would end this wait at once.
    ASSERT_TRUE(world.runUntil([&] { return d.room->inRoom() || d.roomLog.count("randomFailed") > 0; }));
    if (d.room->inRoom()) return;
    // Drops the failure line together with the connection lines, so what a test counts after a
    // creating matchmake starts with the creation itself.
    d.roomLog.clear();
    // The empty name leaves naming to the service; the matchmaking test checks that the result has
    // 16 characters.
    ASSERT_TRUE(d.room->createRoom("", publicRoom(m)));
    ASSERT_TRUE(world.runUntil([&] { return d.room->inRoom(); })) << d.roomLog.text();
  }

  ClientWorld world;
};

TEST_P(RoomClientScenario, ConnectsThroughTheReportedStatesAndReachesTheLobby) {
  auto& a = world.device("A1B2C3");
  world.connectToLobby(a);
  // Compares the whole list, so a repeated, extra or reordered state fails as well as a missing
  // one.
  EXPECT_EQ(a.roomLog.with("state"), (std::vector<std::string>{"state Connecting", "state Authenticating",
                                                               "state ConnectedToMaster", "state InLobby"}));
  EXPECT_EQ(a.roomLog.count("connectedToMaster"), 1u);
  EXPECT_EQ(a.roomLog.count("joinedLobby"), 1u);
  EXPECT_TRUE(a.room->isConnectedAndReady());
}

TEST_P(RoomClientScenario, MatchmakingJoinsTheSameTableAndKeepsOtherTablesAndVersionsApart) {
  auto& a = world.device("alice");
  auto& b = world.device("bob");
  auto& c = world.device("carol");
  auto& d = world.device("dave");
  world.connectToLobby(a);
  world.connectToLobby(b);
  world.connectToLobby(c);
  // Dave differs from the others in the app version alone, which lets the last matchmake below use
  // alice's exact table name and still expect another room.
  world.connectToLobby(d, "1.5");

  matchmake(a, "ClassicTwoPlayer100");
  // Zero here shows that matchmake went through its create branch, which cleared the log; a direct
  // join would have left no "createdRoom" line.
  EXPECT_EQ(a.roomLog.count("randomFailed"), 0u) << "the log was cleared after the failure";
  EXPECT_EQ(a.roomLog.count("createdRoom"), 1u);
  const std::string room = a.room->room()->name;
  EXPECT_EQ(room.size(), 16u) << "the service names public rooms";
  EXPECT_TRUE(a.room->isMasterClient());

  matchmake(b, "ClassicTwoPlayer100");
  EXPECT_EQ(b.room->room()->name, room);
  EXPECT_EQ(b.room->room()->playerCount(), 2u);
  EXPECT_EQ(b.room->masterClient()->userId, "alice");

  matchmake(c, "ClassicTwoPlayer500");
  EXPECT_NE(c.room->room()->name, room);
  matchmake(d, "ClassicTwoPlayer100");
  EXPECT_NE(d.room->room()->name, room) << "another app version never sees the room";

  // Bob being in the room doesn't mean alice has heard of it yet, so her view needs its own wait.
  // He is actor 2 as the second to join.
  ASSERT_TRUE(world.runUntil([&] { return a.roomLog.count("entered 2 bob") == 1; }));
  EXPECT_EQ(a.room->room()->players.back().userId, "bob");
}

TEST_P(RoomClientScenario, ATakenPrivateNameFailsAndAJoinByNameReportsWhy) {
  auto& a = world.device("alice");
  auto& b = world.device("bob");
  world.connectToLobby(a);
  world.connectToLobby(b);
  RoomOptions privateRoom;
  privateRoom.maxPlayers = 2;
  privateRoom.playerTtlMs = 30'000;
  privateRoom.customProperties = {{"pc", Value{100}}};
  privateRoom.lobbyProperties = {"pc"};
  ASSERT_TRUE(a.room->createRoom("ref123", privateRoom));
  ASSERT_TRUE(world.runUntil([&] { return a.room->inRoom(); }));

  ASSERT_TRUE(b.room->createRoom("ref123", privateRoom));
  ASSERT_TRUE(world.runUntil([&] { return b.roomLog.count("createFailed") == 1; }));
  // Bob was in the lobby before the attempt, so that is the state the failed create has to
  // restore.
  EXPECT_EQ(b.room->state(), RoomClientState::InLobby) << "a failure returns to where the client was";

  ASSERT_TRUE(b.room->joinRoom("nosuchroom"));
  ASSERT_TRUE(world.runUntil([&] { return b.roomLog.count("joinFailed") == 1; }));
  EXPECT_EQ(b.roomLog.with("joinFailed").at(0), std::string("joinFailed ") + toString(ErrorCode::RoomNotFound));

  ASSERT_TRUE(a.room->setRoomOpen(false));
  // Waits until the closed flag has come back to alice. Without this, bob's join could reach the
  // service before the room is closed and succeed.
  ASSERT_TRUE(world.runUntil([&] { return !a.room->room()->options.open; }));
  ASSERT_TRUE(b.room->joinRoom("ref123"));
  ASSERT_TRUE(world.runUntil([&] { return b.roomLog.count("joinFailed") == 2; }));
  // The log still holds the "nosuchroom" failure at index 0, so this second failure is at index 1.
  EXPECT_EQ(b.roomLog.with("joinFailed").at(1), std::string("joinFailed ") + toString(ErrorCode::RoomClosed));
}

// Devices enter one after another, since matchmake waits for each to be in the room. That makes
// devices[i] actor i + 1, which the checks below use to tell senders apart.
TEST_P(RoomClientScenario, EventsReachEveryReceiverInOrderWithTheSendersActor) {
  std::vector<TestDevice*> devices;
  for (const char* user : {"p1", "p2", "p3", "p4"}) {
    devices.push_back(&world.device(user));
    world.connectToLobby(*devices.back());
    matchmake(*devices.back(), "QuickFourPlayer50");
  }
  ASSERT_TRUE(world.runUntil([&] { return devices[0]->room->room()->playerCount() == 4; }));

  constexpr int kEvents = 60;
  for (int i = 0; i < kEvents; ++i) {
    // Even numbers go out from p1 and odd ones from p2, so each sends 30 of the 60.
    auto* sender = devices[i % 2];  // two senders interleaved
    ASSERT_TRUE(sender->room->raiseEvent(51, Value{std::to_string(i)}, Receivers::Others));
  }
  ASSERT_TRUE(devices[2]->room->raiseEvent(172, Value{2}, Receivers::All));
  ASSERT_TRUE(devices[3]->room->raiseEvent(
      180, Value{TextArray{std::string("p4"), std::nullopt, std::string("p2"), std::string("p1")}},
      Receivers::MasterClient));
  // Codes 172 and 180 come from other devices than the 51s, so their arrival says nothing about
  // whether all the 51s are in. The next wait covers those.
  ASSERT_TRUE(world.runUntil([&] {
    return devices[2]->roomLog.count("event 172") == 1 && devices[3]->roomLog.count("event 172") == 1 &&
           devices[0]->roomLog.count("event 180") == 1;
  }));
  ASSERT_TRUE(world.runUntil([&] {
    // A sender doesn't get its own Receivers::Others events, so devices 0 and 1 expect 30 lines
    // while devices 2 and 3 expect 60.
    for (int r = 0; r < 4; ++r)
      if (devices[r]->roomLog.count("event 51") != (r < 2 ? kEvents / 2u : size_t{kEvents})) return false;
    return true;
  }));

  // Per sender, each receiver sees the sender's order.
  for (int receiver = 0; receiver < 4; ++receiver) {
    // Order is checked for one sender at a time, because how the two senders' events interleave at
    // a receiver is not fixed.
    for (int sender = 0; sender < 2; ++sender) {
      if (receiver == sender) continue;
      std::vector<std::string> expected;
      // Sender 0 should appear as 0, 2, ... 58 and sender 1 as 1, 3, ... 59.
      for (int i = sender; i < kEvents; i += 2)
        expected.push_back("event 51 " + std::to_string(i) + " from " + std::to_string(sender + 1));
      EXPECT_EQ(devices[receiver]->roomLog.with("event 51 ").size(), receiver < 2 ? kEvents / 2u : kEvents);
      std::vector<std::string> got;
      // Picks the sender by the last six characters, "from 1" or "from 2", which works while actor
      // numbers have one digit. The size check keeps the substr start from wrapping below zero.
      for (const auto& l : devices[receiver]->roomLog.with("event 51 "))
        if (l.size() > 7 && l.substr(l.size() - 6) == "from " + std::to_string(sender + 1)) got.push_back(l);
      EXPECT_EQ(got, expected) << "receiver " << receiver << " sender " << sender;
    }
  }
  EXPECT_EQ(devices[2]->roomLog.count("event 172 2 from 3"), 1u) << "\"all\" includes the sender";
  // The absent second element arrives as absent, printed "-", and does not shift the ones after
  // it.
  EXPECT_EQ(devices[0]->roomLog.with("event 180").at(0), "event 180 [p4,-,p2,p1,] from 4");
  EXPECT_EQ(devices[1]->roomLog.count("event 180"), 0u) << "only the master client";
}

TEST_P(RoomClientScenario, TheMasterRoleMovesWhenTheMasterLeavesAndLeavingReturnsToTheMaster) {
  auto& a = world.device("alice");
  auto& b = world.device("bob");
  auto& c = world.device("carol");
  for (auto* d : {&a, &b, &c}) {
    world.connectToLobby(*d);
    matchmake(*d, "MasterThreePlayer100");
  }
  ASSERT_TRUE(world.runUntil([&] { return c.room->room()->playerCount() == 3; }));
  // Removes the connecting and joining lines, so the state list and the callback counts below
  // cover the leave alone.
  a.roomLog.clear();
  ASSERT_TRUE(a.room->leaveRoom());
  // Three clients learn of the departure separately: alice sees her own state change, bob his new
  // role and carol the "master 2" line. All three have to hold before any of them is checked.
  ASSERT_TRUE(world.runUntil([&] {
    return a.room->state() == RoomClientState::ConnectedToMaster && c.room->isConnectedAndReady() &&
           b.room->isMasterClient() && c.roomLog.count("master 2") == 1;
  }));
  // Alice had joined the lobby before the room, yet leaving ends at ConnectedToMaster and not
  // InLobby. A client that wants room lists again has to rejoin the lobby.
  EXPECT_EQ(a.roomLog.with("state"), (std::vector<std::string>{"state Leaving", "state ConnectedToMaster"}));
  EXPECT_EQ(a.roomLog.count("leftRoom"), 1u);
  EXPECT_EQ(a.roomLog.count("connectedToMaster"), 1u) << "the master callback fires again";
  EXPECT_EQ(c.roomLog.count("left 1 alice"), 1u);
  EXPECT_EQ(c.room->room()->playerCount(), 2u) << "a leaver is gone at once";
  EXPECT_EQ(c.room->masterClient()->userId, "bob");
}

TEST_P(RoomClientScenario, ADroppedPlayerRejoinsItsPlaceAndPropertiesReachEveryone) {
  auto& a = world.device("alice");
  auto& b = world.device("bob");
  world.connectToLobby(a);
  // The player time-to-live is 2'000 ms here instead of the default 30'000, and bob's drop and
  // rejoin below have to fit inside it.
  ASSERT_TRUE(a.room->createRoom("", publicRoom("ClassicFourPlayer10", 4, 2'000)));
  ASSERT_TRUE(world.runUntil([&] { return a.room->inRoom(); }));
  const std::string room = a.room->room()->name;
  // Set before bob has any connection. The client has to keep the properties and bring them into
  // the room, since alice reads his name as soon as he is counted.
  b.room->setPlayerProperties({{"name", Value{std::string("Bob")}}, {"avatarId", Value{4}}});
  world.connect(b);
  ASSERT_TRUE(b.room->joinRoom(room));
  ASSERT_TRUE(world.runUntil([&] { return b.room->inRoom() && a.room->room()->playerCount() == 2; }));
  EXPECT_EQ(describe(a.room->room()->player(2)->properties.at("name")), "Bob");

  world.loseConnection(b);
  // A drop logs the same "left" line as a real departure. The player entry's active flag is what
  // tells them apart, and playerCount() still counts the inactive player.
  ASSERT_TRUE(world.runUntil([&] { return a.roomLog.count("left 2 bob") == 1; }));
  EXPECT_FALSE(a.room->room()->player(2)->active) << "listed as inactive while it may come back";
  EXPECT_EQ(a.room->room()->playerCount(), 2u);

  world.connect(b);
  ASSERT_TRUE(b.room->rejoinRoom(room));
  // The first "entered 2 bob" is from the original join, so the return is the second one.
  ASSERT_TRUE(world.runUntil([&] { return b.room->inRoom() && a.roomLog.count("entered 2 bob") == 2; }));
  // A rejoin gives back the old actor number; a fresh join would not show that the place was kept.
  EXPECT_EQ(b.room->localPlayer()->actorNumber, 2);
  EXPECT_TRUE(a.room->room()->player(2)->active);

  ASSERT_TRUE(b.room->setRoomProperties({{"bt", Value{std::string("6,1,2")}}}));
  // The change comes back to bob, who made it, as well as to alice, so both logs are awaited.
  ASSERT_TRUE(
      world.runUntil([&] { return a.roomLog.count("roomProps bt=6,1,2") == 1 && b.roomLog.count("roomProps") == 1; }));
  EXPECT_EQ(describe(a.room->room()->options.customProperties.at("bt")), "6,1,2");
}

TEST_P(RoomClientScenario, AfterALostConnectionARejoinCarriesEveryEventBothWaysOnceAndInOrder) {
  auto& a = world.device("alice");
  auto& b = world.device("bob");
  world.connectToLobby(a);
  world.connect(b);
  ASSERT_TRUE(a.room->createRoom("table", publicRoom("QuickTwoPlayer50", 2)));
  ASSERT_TRUE(world.runUntil([&] { return a.room->inRoom(); }));
  ASSERT_TRUE(b.room->joinRoom("table"));
  ASSERT_TRUE(world.runUntil([&] { return b.room->inRoom() && a.room->room()->playerCount() == 2; }));
  ASSERT_TRUE(b.room->raiseEvent(50, Value{std::string("6;1")}, Receivers::Others));
  ASSERT_TRUE(world.runUntil([&] { return a.roomLog.count("event 50") == 1; }));

  world.loseConnection(b);
  // Both sides must have noticed the loss before anything is raised. Otherwise an event could
  // still travel over the old connection and the test would not exercise holding.
  ASSERT_TRUE(world.runUntil([&] { return a.roomLog.count("left 2 bob") == 1 && !b.room->isConnected(); }));
  EXPECT_TRUE(a.room->raiseEvent(51, Value{std::string("0;0;6")}, Receivers::Others));
  EXPECT_TRUE(a.room->raiseEvent(172, Value{0}, Receivers::All));
  // Out of the room, bob's client holds what bob's match still says.
  EXPECT_TRUE(b.room->raiseEvent(51, Value{std::string("0;1;6")}, Receivers::Others));
  EXPECT_TRUE(b.room->raiseEvent(172, Value{1}, Receivers::All));
  // Alice gets her own Receivers::All event while bob is away, so his absence doesn't delay
  // delivery to those present.
  ASSERT_TRUE(world.runUntil([&] { return a.roomLog.count("event 172 0") == 1; }));

  ASSERT_TRUE(b.room->reconnect());
  ASSERT_TRUE(world.runUntil([&] { return b.room->isConnectedAndReady(); }));
  ASSERT_TRUE(b.room->rejoinRoom("table"));
  // Bob's 172 is the last event raised, so with order kept its arrival at both ends means the
  // earlier ones have been delivered too.
  ASSERT_TRUE(
      world.runUntil([&] { return b.roomLog.count("event 172 1") == 1 && a.roomLog.count("event 172 1") == 1; }));
  // Leaves time for a second copy of an event to show up; the exact lists below would then fail.
  world.wait(100ms);
  // Bob's list starts with what alice raised while he was away and ends with his own held 172. His
  // 50 and 51 are missing because they went to the others.
  EXPECT_EQ(b.roomLog.with("event"),
            (std::vector<std::string>{"event 51 0;0;6 from 1", "event 172 0 from 1", "event 172 1 from 2"}));
  // Alice's log was not cleared, so the 50 from before the loss is still first.
  EXPECT_EQ(a.roomLog.with("event"), (std::vector<std::string>{"event 50 6;1 from 2", "event 172 0 from 1",
                                                               "event 51 0;1;6 from 2", "event 172 1 from 2"}));

  // A deliberate disconnect forgets the room: nothing is held any more.
  b.room->disconnect();
  ASSERT_TRUE(world.runUntil([&] { return !b.room->isConnected(); }));
  // The same kind of call returned true after the lost connection, when the event was held for a
  // rejoin. After disconnect() it returns false.
  EXPECT_FALSE(b.room->raiseEvent(50, Value{std::string("1;1")}, Receivers::Others));
}

TEST_P(RoomClientScenario, ATokenForSomeoneElseOrOutOfDateIsRefusedWithTheCause) {
  auto& a = world.device("alice");
  auto settings = world.settingsFor("alice");
  // The token itself is freshly made, but for another user than the one signing in, so the
  // mismatch is what gets refused.
  settings.authParameters = {{"username", "alice"}, {"Token", world.tokenFor("mallory")}};
  ASSERT_TRUE(a.room->connect(settings));
  ASSERT_TRUE(world.runUntil([&] { return a.room->state() == RoomClientState::Disconnected; }));
  EXPECT_EQ(a.room->disconnectCause(), DisconnectCause::InvalidAuthentication);

  // The time passed is one second before the world's clock, so the token names the right user but
  // has run out.
  settings.authParameters = {{"Token", mintRealtimeToken(world.secret(), "alice", world.now() - 1s)}};
  // The client was already Disconnected from the first refusal, so this wait relies on connect()
  // having moved the state on before it returns.
  ASSERT_TRUE(a.room->connect(settings));
  ASSERT_TRUE(world.runUntil([&] { return a.room->state() == RoomClientState::Disconnected; }));
  EXPECT_EQ(a.room->disconnectCause(), DisconnectCause::AuthenticationExpired);
  // Covers both refused attempts, and has to stay ahead of the successful connect, which may log
  // this line.
  EXPECT_EQ(a.roomLog.count("connectedToMaster"), 0u);

  // The client is reusable after a refusal.
  ASSERT_TRUE(a.room->connect(world.settingsFor("alice")));
  ASSERT_TRUE(world.runUntil([&] { return a.room->isConnectedAndReady(); }));
  a.room->disconnect();
  ASSERT_TRUE(world.runUntil([&] { return a.room->state() == RoomClientState::Disconnected; }));
  EXPECT_EQ(a.room->disconnectCause(), DisconnectCause::DisconnectByClient);
}

// The false results come straight from the calls, with no waiting. The first three run before any
// connection, the rest while connected but outside a room.
TEST_P(RoomClientScenario, CallsOutOfPlaceAreRefusedLocallyAndTheServiceStaysUsable) {
  auto& a = world.device("alice");
  EXPECT_FALSE(a.room->raiseEvent(50, Value{std::string("6;0")}, Receivers::Others));
  EXPECT_FALSE(a.room->joinLobby());
  EXPECT_FALSE(a.room->reconnect()) << "never connected";
  world.connect(a);
  EXPECT_FALSE(a.room->connect(world.settingsFor("alice")));
  EXPECT_FALSE(a.room->leaveRoom());
  EXPECT_FALSE(a.room->raiseEvent(50, Value{std::string("6;0")}, Receivers::Others));
  // room() is null outside a room, which is why the other tests wait for inRoom() before following
  // the pointer.
  EXPECT_EQ(a.room->room(), nullptr);
}

TEST_P(RoomClientScenario, TheLobbyListsVisibleRoomsAndDropsOnesThatHideThemselves) {
  auto& watcher = world.device("watcher");
  auto& host = world.device("host");
  world.connectToLobby(watcher);
  world.connectToLobby(host);
  ASSERT_TRUE(host.room->createRoom("table-a", publicRoom("ClassicTwoPlayer100", 2)));
  ASSERT_TRUE(world.runUntil([&] { return host.room->inRoom(); }));
  world.wait(300ms);
  ASSERT_TRUE(world.runUntil([&] { return watcher.room->roomList().size() == 1; }));
  EXPECT_EQ(watcher.room->roomList()[0].name, "table-a");
  // publicRoom names "m" among its lobby properties, and this checks that the value reaches a
  // client that is not in the room.
  EXPECT_EQ(describe(watcher.room->roomList()[0].properties.at("m")), "ClassicTwoPlayer100");

  ASSERT_TRUE(host.room->setRoomVisible(false));
  world.wait(300ms);
  // The host is still in the room, so the list empties because the room is hidden and not because
  // it ended.
  ASSERT_TRUE(world.runUntil([&] { return watcher.room->roomList().empty(); }));
}

// Runs each test of the fixture once per transport. transportName supplies the suffix of the test
// name, which GoogleTest requires to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(BothTransports, RoomClientScenario,
                         ::testing::Values(Transport::InProcess, Transport::WebSocket), transportName);

// [Chat presence]

class ChatClientScenario : public ::testing::TestWithParam<Transport> {
 protected:
  ChatClientScenario() : world(GetParam()) {}
  // Uses the same settings as the room client with the application id replaced, and waits for the
  // connection, so callers can issue chat operations right after it.
  void connectChat(TestDevice& d) {
    auto settings = world.settingsFor(d.user);
    settings.appId = "ludo-chat";
    ASSERT_TRUE(d.chat->connect(settings));
    ASSERT_TRUE(world.runUntil([&] { return d.chat->isConnected(); })) << d.chatLog.text();
  }
  ClientWorld world;
};

TEST_P(ChatClientScenario, FriendsSeeStatusChangesAndPrivateMessagesEchoToTheSender) {
  auto& a = world.device("alice");
  auto& b = world.device("bob");
  connectChat(a);
  connectChat(b);
  ASSERT_TRUE(a.chat->subscribe({"invitationsChannel"}));
  ASSERT_TRUE(b.chat->setOnlineStatus(kChatStatusOnline));
  ASSERT_TRUE(world.runUntil([&] { return a.chatLog.count("subscribed invitationsChannel") == 1; }));
  ASSERT_TRUE(a.chat->addFriends({"bob", "carol"}));
  // Bob's status and Alice's follow travel apart, so Alice may first see Bob as offline, or see him
  // online both from her follow and from his change; what counts is the status she ends with.
  auto lastStatusOf = [&](const std::string& user) {
    const auto lines = a.chatLog.with("status " + user + " ");
    return lines.empty() ? std::string() : lines.back();
  };
  ASSERT_TRUE(
      world.runUntil([&] { return lastStatusOf("bob") == "status bob 2" && a.chatLog.count("status carol") == 1; }));
  // Carol has no device in this test; a friend who has not connected is reported once, with status
  // 0.
  EXPECT_EQ(a.chatLog.count("status carol 0"), 1u);

  ASSERT_TRUE(b.chat->sendPrivateMessage("alice", "INVITE_TO_PLAY_PRIVATE;Bob;100;ref123"));
  ASSERT_TRUE(world.runUntil([&] { return a.chatLog.count("private") == 1 && b.chatLog.count("private") == 1; }));
  EXPECT_EQ(a.chatLog.with("private").at(0), "private bob->alice INVITE_TO_PLAY_PRIVATE;Bob;100;ref123");
  // The listener writes sender and target into the line, so the echo bob gets must name alice as
  // target and match her line exactly.
  EXPECT_EQ(b.chatLog.with("private").at(0), a.chatLog.with("private").at(0));

  b.chat->disconnect();
  // Bob doesn't set a status before going; the disconnect alone has to bring alice a 0.
  ASSERT_TRUE(world.runUntil([&] { return lastStatusOf("bob") == "status bob 0"; }));
  EXPECT_EQ(b.chat->disconnectCause(), DisconnectCause::DisconnectByClient);
}

INSTANTIATE_TEST_SUITE_P(BothTransports, ChatClientScenario,
                         ::testing::Values(Transport::InProcess, Transport::WebSocket), transportName);

}  // namespace
}  // namespace ludo::platform::testing
