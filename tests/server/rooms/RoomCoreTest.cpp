// The room service's rules, driven through the core with a virtual clock.
#include <gtest/gtest.h>

#include "protocol/FrameCodec.h"
#include "tests/server/rooms/RoomCoreHarness.h"

namespace ludo::server::testing {
namespace {

using namespace protocol;
using namespace std::chrono_literals;

// Builds the options shared by most tests here, and several of them count on its numbers: a
// dropped player's place is held for 30 s and an emptied room for 60 ms. "v" is listed for the
// lobby but gets no value, so a lobby entry made from these options carries just "m".
RoomOptions publicRoom(const std::string& mode, uint32_t maxPlayers = 4) {
  RoomOptions o;
  o.maxPlayers = maxPlayers;
  o.playerTtlMs = 30'000;
  o.emptyRoomTtlMs = 60;
  o.customProperties = {{"m", Value{mode}}, {"bt", Value{std::string("1,2,3")}}, {"fp", Value{0}}};
  o.lobbyProperties = {"m", "v"};
  return o;
}

// Keeps the order of the snapshot's player list, so comparing the result with {1, 2, 3} checks the
// order as well as the numbers.
std::vector<int32_t> actorsOf(const RoomSnapshot& room) {
  std::vector<int32_t> actors;
  for (const auto& p : room.players) actors.push_back(p.actorNumber);
  return actors;
}

// Runs the core with the harness's default configuration: the test secret and otherwise default
// limits.
class RoomRules : public RoomCoreHarness {};

// [Admission]

struct TokenCase {
  const char* name;
  std::string token;
  // None stands for a login that must be admitted; another value is the cause the Disconnect must
  // carry.
  DisconnectCause expected;
};

// Each attempt claims to be "alice", so a token minted for "bob" is genuine but names the wrong
// user. An expired token has a cause of its own, while the other refusals share
// InvalidAuthentication.
TEST_F(RoomRules, AdmitsOnlyAGenuineUnexpiredTokenForTheNamedUser) {
  const auto hour = std::chrono::hours(1);
  const std::vector<TokenCase> cases = {
      {"valid", mintRealtimeToken(kSecret, "alice", now() + hour), DisconnectCause::None},
      {"expired", mintRealtimeToken(kSecret, "alice", now() - 1s), DisconnectCause::AuthenticationExpired},
      {"other user", mintRealtimeToken(kSecret, "bob", now() + hour), DisconnectCause::InvalidAuthentication},
      {"other secret", mintRealtimeToken("another", "alice", now() + hour), DisconnectCause::InvalidAuthentication},
      {"garbage", "not-a-token", DisconnectCause::InvalidAuthentication},
      {"empty", "", DisconnectCause::InvalidAuthentication},
  };
  const ConnectionId bystander = connect("carol");
  keepAlive(bystander);
  send(bystander, JoinLobby{});
  // Discards the lobby replies, so the check after the loop sees just what the logins themselves
  // caused.
  take(bystander);
  // The harness's connect() expects an admission, so these connections are opened by hand. Their
  // ids run from 101 to 106, well clear of the ones connect() hands out from 1 upwards.
  ConnectionId id = 100;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    core_.open(++id, now());
    send(id, Authenticate{"app", "1.4", "alice", {{"username", "alice"}, {"Token", c.token}}, "alice"});
    const auto replies = take(id);
    // Admitted or refused, a login gets exactly one reply; a refusal is a Disconnect and also
    // marks the connection for closing.
    ASSERT_EQ(replies.size(), 1u);
    if (c.expected == DisconnectCause::None) {
      EXPECT_TRUE(std::holds_alternative<Authenticated>(replies[0]));
      EXPECT_FALSE(closedByServer(id));
    } else {
      ASSERT_TRUE(std::holds_alternative<Disconnect>(replies[0]));
      EXPECT_EQ(std::get<Disconnect>(replies[0]).cause, c.expected);
      EXPECT_TRUE(closedByServer(id));
    }
  }
  EXPECT_TRUE(take(bystander).empty()) << "refused logins must not disturb other clients";
}

TEST_F(RoomRules, RefusesRequestsBeforeAuthenticationWithAClearError) {
  core_.open(50, now());
  send(50, CreateRoom{"r", {}});
  const auto failures = takeOf<OperationFailed>(50);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].code, ErrorCode::NotAuthenticated);
  // The error alone would not prove that the request had no effect, so the room count is checked
  // too.
  EXPECT_EQ(core_.roomCount(), 0u);
}

// Neither talker nor quiet is registered with keepAlive, because advance() would then ping for
// them and hide the silence being tested. The three connections start at the same instant, which
// makes the times below easy to add up.
TEST_F(RoomRules, DropsConnectionsThatNeverAuthenticateOrFallSilent) {
  core_.open(60, now());
  const ConnectionId talker = connect("alice");
  const ConnectionId quiet = connect("bob");
  take(talker);
  take(quiet);
  advance(9s);
  // Restarts alice's silence at 9 s. Bob sends nothing after his login, so at 21 s he has been
  // silent for 21 s and alice for 12 s.
  send(talker, Ping{1});
  advance(2s);  // 11 s: the unauthenticated one is past its 10 s
  EXPECT_TRUE(closedByServer(60));
  EXPECT_FALSE(closedByServer(quiet));
  advance(10s);  // 21 s of silence for bob, 12 s for alice
  EXPECT_TRUE(closedByServer(quiet));
  EXPECT_FALSE(closedByServer(talker));
  // Closed connections are also forgotten by the core: of the three opened, alice's is the one
  // left.
  EXPECT_EQ(core_.connectionCount(), 1u);
}

// [Random join, names, full and closed rooms]

TEST_F(RoomRules, RandomJoinMatchesEveryExpectedPropertyWithinTheSameAppVersion) {
  // The empty name lets the service choose one; the guests find this room by its properties alone.
  const ConnectionId host = create("host", "", publicRoom("ClassicTwoPlayer100"));
  take(host);
  struct Case {
    const char* name;
    std::string version;
    Properties expected;
    uint32_t maxPlayers;
    bool joins;
  };
  // Matching compares type as well as value: "fp" is the integer 0 in the room, so the text "0"
  // does not match. A max-players value of 0 in the request means no demand, while 4 must equal
  // the room's own 4. An empty property set matches.
  const std::vector<Case> cases = {
      {"same m", "1.4", {{"m", Value{std::string("ClassicTwoPlayer100")}}}, 0, true},
      {"other payout", "1.4", {{"m", Value{std::string("ClassicTwoPlayer500")}}}, 0, false},
      {"other version", "1.5", {{"m", Value{std::string("ClassicTwoPlayer100")}}}, 0, false},
      {"two properties", "1.4", {{"m", Value{std::string("ClassicTwoPlayer100")}}, {"fp", Value{0}}}, 0, true},
      {"int vs text", "1.4", {{"fp", Value{std::string("0")}}}, 0, false},
      {"absent property", "1.4", {{"x", Value{1}}}, 0, false},
      {"max players given", "1.4", {}, 4, true},
      {"other max players", "1.4", {}, 2, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ConnectionId id = connect("guest" + std::to_string(n++), c.version);
    take(id);
    send(id, JoinRandomRoom{c.expected, c.maxPlayers});
    const auto replies = take(id);
    ASSERT_EQ(replies.size(), 1u);
    if (c.joins) {
      EXPECT_TRUE(std::holds_alternative<RoomJoined>(replies[0]));
      // Gives the place back, so the next case again meets a room holding just its host.
      send(id, LeaveRoom{});
    } else {
      ASSERT_TRUE(std::holds_alternative<OperationFailed>(replies[0]));
      EXPECT_EQ(std::get<OperationFailed>(replies[0]).code, ErrorCode::NoMatchingRoom);
    }
    take(id);
  }
}

// The four unsuitable rooms are created before "older" and carry the same "m". A random join that
// failed to skip one of them would pick it as the oldest match, and the name check at the end
// would show it.
TEST_F(RoomRules, RandomJoinSkipsFullClosedInvisibleAndAbandonedRoomsAndFillsTheOldestFirst) {
  const Properties m{{"m", Value{std::string("QuickFourPlayer50")}}};
  // With a limit of one player, the creator alone fills the room.
  const ConnectionId full = create("a", "full", publicRoom("QuickFourPlayer50", 1));
  const ConnectionId closed = create("b", "closed", publicRoom("QuickFourPlayer50"));
  // The second field is visibility and the third is whether the room is open; nullopt leaves a
  // setting as it was. This room stays visible but takes no more players.
  send(closed, SetRoomProperties{{}, std::nullopt, false});
  const ConnectionId hidden = create("c", "hidden", publicRoom("QuickFourPlayer50"));
  // The reverse of the room above: still open, but no longer visible.
  send(hidden, SetRoomProperties{{}, false, std::nullopt});
  // Its only player dropped: the room holds the place, but nobody is there.
  RoomOptions held = publicRoom("QuickFourPlayer50");
  held.emptyRoomTtlMs = 30'000;
  drop(create("f", "abandoned", held));
  create("d", "older", publicRoom("QuickFourPlayer50"));
  create("e", "newer", publicRoom("QuickFourPlayer50"));
  (void)full;
  const ConnectionId guest = connect("guest");
  take(guest);
  send(guest, JoinRandomRoom{m, 0});
  const auto joined = takeOf<RoomJoined>(guest);
  ASSERT_EQ(joined.size(), 1u);
  // This one name proves both halves of the rule: the earlier, unsuitable rooms were skipped, and
  // "newer" did not win over "older".
  EXPECT_EQ(joined[0].room.name, "older");
}

// Names are unique within one app id and version, whether the client chose them or the service
// did.
TEST_F(RoomRules, CreationFailsForATakenNameAndServiceNamesAreUnique) {
  create("a", "abc123", {});
  const ConnectionId second = create("b", "abc123", {});
  const auto failures = takeOf<OperationFailed>(second);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].code, ErrorCode::RoomNameTaken);

  // The same name in another app version is another namespace.
  const ConnectionId otherVersion = create("c", "abc123", {}, "1.5");
  EXPECT_EQ(takeOf<RoomJoined>(otherVersion).size(), 1u);

  // A set drops duplicates, so reaching 20 entries from 20 creations means that no chosen name
  // came twice.
  std::set<std::string> names;
  for (int i = 0; i < 20; ++i) {
    const ConnectionId id = create("u" + std::to_string(i), "", {});
    const auto created = takeOf<RoomCreated>(id);
    ASSERT_EQ(created.size(), 1u);
    names.insert(created[0].name);
  }
  EXPECT_EQ(names.size(), 20u);
}

TEST_F(RoomRules, JoinByNameFailsForMissingFullOrClosedRooms) {
  RoomOptions two;
  two.maxPlayers = 2;
  // The creator takes the first of the two places and the filler below takes the second, so the
  // joiner in the loop would be the third player.
  create("a", "full", two);
  const ConnectionId filler = connect("b");
  send(filler, JoinRoom{"full", JoinMode::Join});
  const ConnectionId closer = create("c", "closed", {});
  send(closer, SetRoomProperties{{}, std::nullopt, false});
  create("d", "unlimited", {});  // max players 0: no limit

  struct Case {
    std::string room;
    // None means that the join must succeed.
    ErrorCode expected;
  };
  const std::vector<Case> cases = {{"missing", ErrorCode::RoomNotFound},
                                   {"full", ErrorCode::RoomFull},
                                   {"closed", ErrorCode::RoomClosed},
                                   {"unlimited", ErrorCode::None}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.room);
    const ConnectionId id = connect("joiner-" + c.room);
    take(id);
    send(id, JoinRoom{c.room, JoinMode::Join});
    const auto replies = take(id);
    // A successful join by name gets the single RoomJoined; the RoomCreated before it is for
    // creators.
    ASSERT_EQ(replies.size(), 1u);
    if (c.expected == ErrorCode::None) {
      EXPECT_TRUE(std::holds_alternative<RoomJoined>(replies[0]));
    } else {
      ASSERT_TRUE(std::holds_alternative<OperationFailed>(replies[0]));
      EXPECT_EQ(std::get<OperationFailed>(replies[0]).code, c.expected);
    }
  }
}

// [Players, time-to-live, rejoin, master]

TEST_F(RoomRules, CreatorGetsCreatedThenJoinedAndActorsFollowJoinOrder) {
  const ConnectionId a = create("a", "r", publicRoom("x"));
  const auto first = take(a);
  // The order matters as well as the count: RoomCreated comes first, then the RoomJoined with the
  // snapshot.
  ASSERT_EQ(first.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<RoomCreated>(first[0]));
  ASSERT_TRUE(std::holds_alternative<RoomJoined>(first[1]));
  EXPECT_EQ(std::get<RoomJoined>(first[1]).room.masterActor, 1);

  const ConnectionId b = connect("b");
  const ConnectionId c = connect("c");
  send(b, JoinRoom{"r", JoinMode::Join});
  send(c, JoinRoom{"r", JoinMode::Join});
  const auto joined = takeOf<RoomJoined>(c);
  ASSERT_EQ(joined.size(), 1u);
  EXPECT_EQ(actorsOf(joined[0].room), (std::vector<int32_t>{1, 2, 3}));
  // localActor tells the receiver which player in the snapshot it is itself; c joined third, so it
  // is actor 3, while the creator stays master.
  EXPECT_EQ(joined[0].room.localActor, 3);
  EXPECT_EQ(joined[0].room.masterActor, 1);
  const auto entered = takeOf<PlayerEntered>(a);
  ASSERT_EQ(entered.size(), 2u);
  EXPECT_EQ(entered[0].player.userId, "b");
  EXPECT_EQ(entered[1].player.actorNumber, 3);
}

// Follows one place through two drops. The first rejoin comes at 29 s of the 30 s and gets actor
// number 2 back; after the second drop the time runs out and the place is lost.
TEST_F(RoomRules, ADroppedPlayerStaysInactiveUntilItsTimeToLiveAndCanRejoinItsPlace) {
  const ConnectionId a = create("a", "r", publicRoom("x"));
  const ConnectionId b = connect("b");
  send(b, JoinRoom{"r", JoinMode::Join});
  take(a);
  // The clock moves 59 s in all, far past the silence limit. Without these pings the core would
  // close a's connection and a could not report what happened to b.
  keepAlive(a);
  drop(b);
  auto left = takeOf<PlayerLeft>(a);
  ASSERT_EQ(left.size(), 1u);
  // The room's player time-to-live is 30 s, so a lost connection makes the player inactive instead
  // of removing it.
  EXPECT_EQ(left[0].kind, LeaveKind::Inactive);

  advance(29s);
  const ConnectionId b2 = connect("b");
  send(b2, JoinRoom{"r", JoinMode::Rejoin});
  const auto rejoined = takeOf<RoomJoined>(b2);
  ASSERT_EQ(rejoined.size(), 1u);
  EXPECT_EQ(rejoined[0].room.localActor, 2);
  // The others hear of a rejoin as an ordinary PlayerEntered, recognisable by the old actor
  // number.
  EXPECT_EQ(takeOf<PlayerEntered>(a).at(0).player.actorNumber, 2);

  // A second drop, and this time the 30 s run out.
  drop(b2);
  // Removes the Inactive notice of the second drop, so that the Expired one is the single
  // PlayerLeft read below.
  take(a);
  // Lands exactly on the limit: a place is given up when the full 30 s have passed, not one tick
  // later.
  advance(30s);
  left = takeOf<PlayerLeft>(a);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].kind, LeaveKind::Expired);
  const ConnectionId b3 = connect("b");
  send(b3, JoinRoom{"r", JoinMode::Rejoin});
  // The room still exists, because a is in it, so the error concerns the missing place and not the
  // room.
  EXPECT_EQ(takeOf<OperationFailed>(b3).at(0).code, ErrorCode::UserNotInactive);
}

// Shows the two ways to lose a place at once: an explicit leave gives it up even where the room
// would hold it for 30 s, and a drop does so where the room holds no places.
TEST_F(RoomRules, ALeavingPlayerIsGoneAtOnceAndWithoutTimeToLiveADropIsALeave) {
  // Left at the defaults, the options hold no place for a dropped player.
  RoomOptions noTtl;
  const ConnectionId a = create("a", "r", publicRoom("x"));
  const ConnectionId b = connect("b");
  send(b, JoinRoom{"r", JoinMode::Join});
  take(a);
  send(b, LeaveRoom{});
  EXPECT_EQ(takeOf<RoomLeft>(b).size(), 1u);
  EXPECT_EQ(takeOf<PlayerLeft>(a).at(0).kind, LeaveKind::Left);
  // The connection is the same and the room still exists, yet the rejoin fails: leaving kept
  // nothing to come back to.
  send(b, JoinRoom{"r", JoinMode::Rejoin});
  EXPECT_EQ(takeOf<OperationFailed>(b).at(0).code, ErrorCode::UserNotInactive);

  const ConnectionId c = create("c", "no-ttl", noTtl);
  const ConnectionId d = connect("d");
  send(d, JoinRoom{"no-ttl", JoinMode::Join});
  take(c);
  drop(d);
  EXPECT_EQ(takeOf<PlayerLeft>(c).at(0).kind, LeaveKind::Left);
}

// Actors 1, 2 and 3 are a, b and c. The master goes 1, 2 when a drops, 1 when a rejoins, 2 when a
// leaves and 3 when b leaves, with each switch read from the players still there.
TEST_F(RoomRules, TheMasterIsTheLowestActiveActorAndEveryoneHearsOfASwitch) {
  const ConnectionId a = create("a", "r", publicRoom("x"));
  const ConnectionId b = connect("b");
  const ConnectionId c = connect("c");
  send(b, JoinRoom{"r", JoinMode::Join});
  send(c, JoinRoom{"r", JoinMode::Join});
  take(a);
  take(b);
  take(c);

  drop(a);  // inactive, no longer master
  EXPECT_EQ(takeOf<MasterChanged>(b).at(0).actorNumber, 2);
  EXPECT_EQ(takeOf<MasterChanged>(c).at(0).actorNumber, 2);

  // Back within its time-to-live, actor 1 is the lowest active actor again.
  const ConnectionId a2 = connect("a");
  send(a2, JoinRoom{"r", JoinMode::Rejoin});
  EXPECT_EQ(takeOf<RoomJoined>(a2).at(0).room.masterActor, 1);
  EXPECT_EQ(takeOf<MasterChanged>(c).at(0).actorNumber, 1);
  send(a2, LeaveRoom{});
  // b has two switches waiting, to 1 at the rejoin and to 2 at the leave, so the last one is read.
  EXPECT_EQ(takeOf<MasterChanged>(b).back().actorNumber, 2);
  // c's copy of the switch back to 2 is thrown away, so that at(0) below is the switch to 3.
  take(c);

  send(b, LeaveRoom{});
  EXPECT_EQ(takeOf<MasterChanged>(c).at(0).actorNumber, 3);

  // The master-client receiver follows the switch.
  const ConnectionId d = connect("d");
  send(d, JoinRoom{"r", JoinMode::Join});
  take(c);
  // The sender names a role and not an actor; the room sends the event to whoever is master now,
  // which is c, and d gets no copy.
  send(d, RaiseEvent{179, Value{0}, Receivers::MasterClient});
  EXPECT_EQ(takeOf<EventReceived>(c).size(), 1u);
  EXPECT_TRUE(takeOf<EventReceived>(d).empty());
}

// The room is still there at 59 ms and gone at 60 ms, so the limit itself counts as expired. A
// room with default options goes while the leave is handled, without waiting for a tick.
TEST_F(RoomRules, EmptyRoomsOutliveTheirLastPlayerOnlyForTheirEmptyTimeToLive) {
  const ConnectionId a = create("a", "r", publicRoom("x"));  // empty ttl 60 ms
  send(a, LeaveRoom{});
  EXPECT_EQ(core_.roomCount(), 1u);
  advance(59ms);
  EXPECT_EQ(core_.roomCount(), 1u);
  advance(1ms);
  EXPECT_EQ(core_.roomCount(), 0u);

  const ConnectionId b = create("b", "private", {});  // default: gone at once
  send(b, LeaveRoom{});
  EXPECT_EQ(core_.roomCount(), 0u);
}

TEST_F(RoomRules, NamespacesOfManyAppVersionsAreForgottenOnceEmpty) {
  // Each app id and version is a namespace; thousands of short visits must leave nothing behind.
  for (int i = 0; i < 300; ++i) {
    const std::string version = "9." + std::to_string(i);
    // Odd visits create a room and even ones only enter the lobby, so both ways of bringing a
    // namespace into use must be cleaned up.
    const ConnectionId id = i % 2 ? create("u" + std::to_string(i), "", publicRoom("x"), version)
                                  : connect("u" + std::to_string(i), version);
    if (i % 2 == 0) send(id, JoinLobby{});
    drop(id);
  }
  EXPECT_GT(core_.partitionCount(), 0u) << "rooms keep their namespace while their players may come back";
  // A dropped creator's place lasts 30 s and the emptied room 60 ms more, 30.06 s together, so 31
  // s passes both limits.
  advance(31s);
  EXPECT_EQ(core_.roomCount(), 0u);
  EXPECT_EQ(core_.partitionCount(), 0u);
}

TEST_F(RoomRules, ServiceChosenNamesDoNotRepeatFromOneServerToTheNext) {
  // Two servers started alike must not pick the same names: they come from the system's secure source.
  auto firstName = [&](RoomServer& core) {
    core.open(1, now());
    core.receive(1, Authenticate{"app", "1.4", "a", {{"Token", mintRealtimeToken(kSecret, "a", now() + 1h)}}, "a"},
                 now());
    core.receive(1, CreateRoom{"", {}}, now());
    for (auto& d : core.outbox().take())
      if (const auto* created = std::get_if<RoomCreated>(d.message)) return created->name;
    return std::string();
  };
  // Both servers get the same secret, clock, connection id and user, so a name derived from those
  // inputs would come out equal.
  RoomServer one(RoomServerConfig{kSecret});
  RoomServer two(RoomServerConfig{kSecret});
  const std::string a = firstName(one), b = firstName(two);
  EXPECT_EQ(a.size(), 16u);
  EXPECT_NE(a, b);
}

// [Events]

TEST_F(RoomRules, EventsReachTheChosenReceiversInTheOrderSent) {
  const ConnectionId a = create("a", "r", publicRoom("x"));
  const ConnectionId b = connect("b");
  const ConnectionId c = connect("c");
  send(b, JoinRoom{"r", JoinMode::Join});
  send(c, JoinRoom{"r", JoinMode::Join});
  take(a);
  take(b);
  take(c);

  send(b, RaiseEvent{50, Value{std::string("6;2")}, Receivers::Others});
  send(b, RaiseEvent{172, Value{1}, Receivers::All});
  // The gaps between the texts are part of the content and must arrive as gaps, not as empty texts
  // or a shorter array.
  send(b, RaiseEvent{180, Value{TextArray{std::string("a"), std::nullopt, std::string("c"), std::nullopt}},
                     Receivers::All});
  send(b, RaiseEvent{171, Value{}, Receivers::Others});

  const auto atA = takeOf<EventReceived>(a);
  ASSERT_EQ(atA.size(), 4u);
  EXPECT_EQ(atA[0].code, 50);
  EXPECT_EQ(std::get<std::string>(atA[0].content), "6;2");
  EXPECT_EQ(atA[1].code, 172);
  EXPECT_EQ(std::get<int32_t>(atA[1].content), 1);
  EXPECT_EQ(std::get<TextArray>(atA[2].content)[1], std::nullopt);
  EXPECT_TRUE(isNone(atA[3].content));
  // RaiseEvent names no sender; the room adds the actor number, which is 2 for b, the second to
  // join.
  for (const auto& e : atA) EXPECT_EQ(e.sender, 2);

  const auto atB = takeOf<EventReceived>(b);
  ASSERT_EQ(atB.size(), 2u) << "the sender gets only the \"all\" events";
  EXPECT_EQ(atB[0].code, 172);
  EXPECT_EQ(takeOf<EventReceived>(c).size(), 4u);
}

// Two counters are at work. The room numbers the events it relays, and a resuming client names the
// last one it saw. Each client numbers the events it raises, so the room can tell one sent again
// from a new one.
TEST_F(RoomRules, ARejoinThatResumesGetsTheEventsItMissedAndEventsSentAgainAreRelayedOnce) {
  RoomOptions longLived = publicRoom("x");
  // b is away for 45 s, longer than the 30 s that publicRoom allows, so its place has to be held
  // longer.
  longLived.playerTtlMs = 120'000;
  const ConnectionId a = create("a", "r", longLived);
  const ConnectionId b = connect("b");
  send(b, JoinRoom{"r", JoinMode::Join});
  // The starting point of the room's numbering as b sees it; the first event after the join must
  // be exactly one higher.
  const uint64_t joinedAt = takeOf<RoomJoined>(b).at(0).lastEventSeq;
  take(a);
  keepAlive(a);
  send(a, RaiseEvent{50, Value{std::string("3;0")}, Receivers::Others, 1});
  const uint64_t seen = takeOf<EventReceived>(b).at(0).seq;
  EXPECT_EQ(seen, joinedAt + 1);
  // b's event number 1. The copy that comes back to b is thrown away below, which plays the part
  // of a reply lost with the connection.
  send(b, RaiseEvent{172, Value{1}, Receivers::All, 1});
  take(a);
  take(b);
  drop(b);
  // While b is away: a second event of a's, one only for the master (a), and
  // one that b's client sent just before the drop and never heard back.
  send(a, RaiseEvent{51, Value{std::string("0;0;3")}, Receivers::Others, 2});
  send(a, RaiseEvent{183, Value{0}, Receivers::MasterClient, 3});
  advance(45s);  // longer than the replay window: an inactive player's events are kept all the same

  // A rejoin that does not resume gets its place and nothing else.
  const ConnectionId b2 = connect("b");
  send(b2, JoinRoom{"r", JoinMode::Rejoin});
  EXPECT_TRUE(takeOf<EventReceived>(b2).empty());
  // The visit without resuming must not use up the kept events: the next rejoin still gets them.
  drop(b2);

  const ConnectionId b3 = connect("b");
  // Resumes after event 50, the last one b is known to have seen, so the replay starts with b's
  // own 172.
  send(b3, JoinRoom{"r", JoinMode::Rejoin, seen});
  const auto replies = take(b3);
  ASSERT_FALSE(replies.empty());
  // The snapshot has to come before the replayed events, since the client needs the room before it
  // can apply them.
  const auto& joined = std::get<RoomJoined>(replies.front());
  // Tells the returning client how far its own events got: number 1 arrived, so what it still has
  // to deliver starts at 2.
  EXPECT_EQ(joined.lastRaisedSeq, 1u) << "b's own turn event got through";
  std::vector<uint8_t> codes;
  for (const auto& reply : replies)
    if (const auto* event = std::get_if<EventReceived>(&reply)) codes.push_back(event->code);
  EXPECT_EQ(codes, (std::vector<uint8_t>{172, 51})) << "b's own \"all\" event and a's move; not the master's event";

  // b's client sends its kept events again: the one already relayed goes no further.
  take(a);
  // Same number as before the drop, now on a new connection. The room still drops it, so the count
  // belongs to the player's place and not to the connection.
  send(b3, RaiseEvent{172, Value{1}, Receivers::All, 1});
  send(b3, RaiseEvent{50, Value{std::string("6;1")}, Receivers::Others, 2});
  const auto atA = takeOf<EventReceived>(a);
  ASSERT_EQ(atA.size(), 1u);
  EXPECT_EQ(atA[0].code, 50);
}

// A room keeping only three events: the ring wraps around several times and
// a resuming rejoin still gets the newest three, oldest first.
class SmallReplayRing : public RoomCoreHarness {
 protected:
  SmallReplayRing() : RoomCoreHarness(withThreeKept()) {}
  // Static because it is called while the base class is still being built, before there is an
  // object to call a member on.
  static RoomServerConfig withThreeKept() {
    RoomServerConfig config{kSecret};
    config.limits.eventsKeptPerRoom = 3;
    return config;
  }
};

// b's resume point lies before all eight events, 50 to 57, but the room keeps three. The replay is
// therefore 55, 56 and 57; the older five are gone, and the rejoin succeeds all the same.
TEST_F(SmallReplayRing, ARejoinGetsTheNewestKeptEventsInOrder) {
  RoomOptions longLived = publicRoom("x");
  longLived.playerTtlMs = 120'000;
  const ConnectionId a = create("a", "r", longLived);
  const ConnectionId b = connect("b");
  send(b, JoinRoom{"r", JoinMode::Join});
  const uint64_t joinedAt = takeOf<RoomJoined>(b).at(0).lastEventSeq;
  drop(b);
  for (uint8_t code = 50; code < 58; ++code) send(a, RaiseEvent{code, Value{0}, Receivers::Others});

  const ConnectionId b2 = connect("b");
  send(b2, JoinRoom{"r", JoinMode::Rejoin, joinedAt});
  std::vector<uint8_t> codes;
  for (const auto& event : takeOf<EventReceived>(b2)) codes.push_back(event.code);
  EXPECT_EQ(codes, (std::vector<uint8_t>{55, 56, 57}));
}

// Mistakes are graded: a request that is merely wrong gets an error and the connection stays,
// while bytes that cannot be read end the connection. The other clients notice neither.
TEST_F(RoomRules, BadRequestsGetAClearErrorAndLeaveOtherClientsAlone) {
  const ConnectionId a = create("a", "r", publicRoom("x"));
  const ConnectionId b = connect("b");
  send(b, JoinRoom{"r", JoinMode::Join});
  take(a);
  take(b);
  const ConnectionId outsider = connect("outsider");

  send(outsider, RaiseEvent{50, Value{std::string("6;2")}, Receivers::All});
  EXPECT_EQ(takeOf<OperationFailed>(outsider).at(0).code, ErrorCode::InvalidOperation);

  // An operation this side does not know: an error, the connection stays.
  core_.receiveFrame(outsider, encodeFrame(RoomReply{RoomLeft{}}), now());
  send(outsider, Ping{7});
  auto replies = take(outsider);
  ASSERT_EQ(replies.size(), 2u);
  EXPECT_EQ(std::get<OperationFailed>(replies[0]).code, ErrorCode::UnknownOperation);
  EXPECT_TRUE(std::holds_alternative<Pong>(replies[1]));

  // Garbage: the connection is closed with a reason.
  core_.receiveFrame(outsider, "\xc1garbage", now());
  send(outsider, Ping{8});
  replies = take(outsider);
  // No Pong this time: once the connection is being closed, later requests on it go unanswered.
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(std::get<Disconnect>(replies[0]).cause, DisconnectCause::ProtocolError);
  EXPECT_TRUE(closedByServer(outsider));

  // Oversized properties are refused and change nothing.
  send(a, SetRoomProperties{{{"big", Value{std::string(20'000, 'x')}}}, std::nullopt, std::nullopt});
  EXPECT_EQ(takeOf<OperationFailed>(a).at(0).code, ErrorCode::InvalidArguments);
  // Each value within bounds, but together past what a joiner's snapshot may carry.
  const Value chunk{std::string(12'000, 'y')};
  // Each value of 12,000 characters is accepted and so are two together, 24,000. A third would
  // make 36,000 and is refused, although it is no larger than the others.
  send(a, SetRoomProperties{{{"p1", chunk}, {"p2", chunk}}, std::nullopt, std::nullopt});
  EXPECT_TRUE(takeOf<OperationFailed>(a).empty());
  EXPECT_EQ(takeOf<RoomPropertiesChanged>(b).size(), 1u);
  send(a, SetRoomProperties{{{"p3", chunk}}, std::nullopt, std::nullopt});
  EXPECT_EQ(takeOf<OperationFailed>(a).at(0).code, ErrorCode::InvalidArguments);
  // Player properties have a lower limit than room properties: 5,000 characters are refused here,
  // while 12,000 passed above.
  send(a, SetPlayerProperties{{{"avatar", Value{std::string(5'000, 'z')}}}});
  EXPECT_EQ(takeOf<OperationFailed>(a).at(0).code, ErrorCode::InvalidArguments);
  // b's inbox was emptied by the check of the accepted change, so this shows that neither refused
  // change after it was announced.
  EXPECT_TRUE(take(b).empty());
}

// [Properties]

TEST_F(RoomRules, PropertyChangesReachTheWholeRoomAndPlayerPropertiesTravelIntoJoins) {
  const ConnectionId a = create("a", "r", publicRoom("x"));
  const ConnectionId b = connect("b");
  // Sent before b is in a room; the properties stay with the connection and go into the room when
  // it joins.
  send(b, SetPlayerProperties{{{"name", Value{std::string("Bea")}}, {"avatarId", Value{3}}}});
  send(b, JoinRoom{"r", JoinMode::Join});
  const auto entered = takeOf<PlayerEntered>(a);
  ASSERT_EQ(entered.size(), 1u);
  EXPECT_EQ(std::get<int32_t>(entered[0].player.properties.at("avatarId")), 3);

  // An empty value deletes the key. Members are sent the deletion as an empty value, while a later
  // joiner's snapshot lacks "bt" altogether.
  send(b, SetRoomProperties{{{"bt", Value{}}, {"new", Value{1}}}, std::nullopt, std::nullopt});
  const auto atA = takeOf<RoomPropertiesChanged>(a);
  ASSERT_EQ(atA.size(), 1u);
  EXPECT_TRUE(isNone(atA[0].changes.at("bt")));
  EXPECT_EQ(takeOf<RoomPropertiesChanged>(b).size(), 1u) << "the setter is told too";

  const ConnectionId c = connect("c");
  send(c, JoinRoom{"r", JoinMode::Join});
  const auto room = takeOf<RoomJoined>(c).at(0).room;
  EXPECT_EQ(room.options.customProperties.count("bt"), 0u);
  EXPECT_EQ(std::get<int32_t>(room.options.customProperties.at("new")), 1);
  EXPECT_EQ(std::get<std::string>(room.player(2)->properties.at("name")), "Bea");

  send(c, SetNickname{"C!"});
  const auto updated = takeOf<PlayerUpdated>(a);
  ASSERT_EQ(updated.size(), 1u);
  EXPECT_EQ(updated[0].actorNumber, 3);
  EXPECT_EQ(updated[0].nickname, "C!");
}

// [Lobby]

TEST_F(RoomRules, LobbyMembersGetTheVisibleRoomsOnJoinAndCoalescedChanges) {
  const ConnectionId watcher = connect("watcher");
  keepAlive(watcher);
  create("a", "r1", publicRoom("ClassicTwoPlayer100", 2));
  send(watcher, JoinLobby{});
  const auto first = take(watcher);
  // The first list comes with the join itself, without waiting for a tick or the interval.
  ASSERT_EQ(first.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<LobbyJoined>(first[0]));
  const auto& list = std::get<RoomList>(first[1]).rooms;
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].name, "r1");
  EXPECT_EQ(list[0].playerCount, 1u);
  EXPECT_EQ(list[0].maxPlayers, 2u);
  EXPECT_EQ(list[0].properties.size(), 1u) << "only lobby-listed properties";
  EXPECT_EQ(std::get<std::string>(list[0].properties.at("m")), "ClassicTwoPlayer100");

  // Changes in quick succession make one list, at most one per 250 ms.
  advance(300ms);
  take(watcher);
  const ConnectionId b = connect("b");
  send(b, JoinRoom{"r1", JoinMode::Join});
  create("c", "r2", publicRoom("QuickTwoPlayer100", 2));
  const ConnectionId d = create("d", "hidden", publicRoom("x"));
  send(d, SetRoomProperties{{}, false, std::nullopt});
  EXPECT_TRUE(take(watcher).empty()) << "nothing between ticks";
  advance(250ms);
  auto lists = takeOf<RoomList>(watcher);
  // Two rooms created, a join and a hiding make one list. "hidden" came and went between two
  // lists, so the watcher does not hear of it.
  ASSERT_EQ(lists.size(), 1u);
  ASSERT_EQ(lists[0].rooms.size(), 2u);
  EXPECT_EQ(lists[0].rooms[0].playerCount, 2u);

  // The waiting room hides itself once full; the next list lacks it, no sooner than the interval.
  send(b, SetRoomProperties{{}, false, std::nullopt});
  advance(50ms);
  EXPECT_TRUE(takeOf<RoomList>(watcher).empty());
  // 50 ms and 200 ms add up to the 250 ms interval since the last list, so the held-back change
  // goes out now.
  advance(200ms);
  lists = takeOf<RoomList>(watcher);
  ASSERT_EQ(lists.size(), 1u);
  ASSERT_EQ(lists[0].rooms.size(), 1u);
  EXPECT_EQ(lists[0].rooms[0].name, "r2");
}

TEST_F(RoomRules, JoiningARoomLeavesTheLobbyAndLeavingReturnsToTheMaster) {
  const ConnectionId a = connect("a");
  send(a, JoinLobby{});
  send(a, CreateRoom{"r", publicRoom("x")});
  take(a);
  // A visible room in the same app version, so the lobby list does change; without that, a's
  // missing lists would prove nothing.
  create("b", "other", publicRoom("y"));
  advance(1s);
  EXPECT_TRUE(takeOf<RoomList>(a).empty()) << "a room member gets no lobby lists";
  send(a, LeaveRoom{});
  send(a, JoinLobby{});
  EXPECT_EQ(takeOf<LobbyJoined>(a).size(), 1u);
}

}  // namespace
}  // namespace ludo::server::testing
