// The room and chat cores on several network threads: joins, random joins,
// lobbies and presence across threads, with the threads' turns interleaved
// in seeded random orders.
#include <gtest/gtest.h>

#include "server/chat/ChatServer.h"
#include "server/rooms/RoomServer.h"
#include "tests/server/rooms/ThreadedCores.h"

namespace ludo::server::testing {
namespace {

using namespace protocol;
using namespace std::chrono_literals;

// Both the token minting in login() and the configs of the two server fixtures take this one
// string, so a minted token and the core that checks it agree.
constexpr const char* kSecret = "threads-test-secret";
constexpr unsigned kThreads = 4;

// The token is minted for the same user name that the message carries. It expires an hour after
// the call, so no test here outlives it.
Authenticate login(const std::string& user) {
  return Authenticate{"app",
                      "1.4",
                      user,
                      {{"username", user}, {"Token", mintRealtimeToken(kSecret, user, WallClock::now() + 1h)}},
                      user};
}

// The random joins below ask for the same "m" value and for 4 players, so a room made here can
// match them. Change the value or the seat count in both places, or those joins find nothing.
RoomOptions fourSeats() {
  RoomOptions options;
  options.maxPlayers = 4;
  options.customProperties = {{"m", Value{std::string("ClassicFourPlayer100")}}};
  options.lobbyProperties = {"m"};
  return options;
}

// The test parameter seeds the generator that picks which thread runs next, so each test body runs
// once per seed and a failing seed can be replayed.
class RoomThreads : public ::testing::TestWithParam<uint32_t> {
 protected:
  RoomThreads() : rooms_(kThreads, RoomServerConfig{kSecret}, GetParam()) {}

  // Settles before returning, so the login is finished, and so is any work queued by earlier sends
  // on other connections. takeOf empties the whole inbox, so the caller starts with no old replies
  // for this connection.
  ConnectionId connect(unsigned thread, const std::string& user) {
    const ConnectionId id = rooms_.open(thread);
    rooms_.send(id, RoomRequest{login(user)});
    rooms_.settle();
    EXPECT_EQ(rooms_.takeOf<Authenticated>(id).size(), 1u) << user;
    return id;
  }
  // Reads the cores directly, so settle first. A sum of 1 means one thread holds the room and no
  // other thread made its own copy.
  size_t roomsInAll() {
    size_t n = 0;
    for (unsigned t = 0; t < kThreads; ++t) n += rooms_.core(t).roomCount();
    return n;
  }

  ThreadedCores<RoomServer> rooms_;
};

TEST_P(RoomThreads, PlayersOnEveryThreadJoinOneRoomByNameAndHearEachOtherInOrder) {
  std::vector<ConnectionId> players;
  for (unsigned t = 0; t < kThreads; ++t) players.push_back(connect(t, "p" + std::to_string(t)));
  rooms_.send(players[0], RoomRequest{CreateRoom{"table", fourSeats()}});
  rooms_.settle();
  ASSERT_EQ(rooms_.takeOf<RoomJoined>(players[0]).size(), 1u);
  // Nothing settles between these sends, so work handed to other threads piles up and then runs in
  // the seed's order.
  for (unsigned t = 1; t < kThreads; ++t) rooms_.send(players[t], RoomRequest{JoinRoom{"table", JoinMode::Join}});
  rooms_.settle();
  for (unsigned t = 1; t < kThreads; ++t) EXPECT_EQ(rooms_.takeOf<RoomJoined>(players[t]).size(), 1u) << t;
  EXPECT_EQ(roomsInAll(), 1u);
  // players[0] has been told of the later joins by now; emptying the inboxes keeps that out of the
  // checks below.
  for (auto id : players) rooms_.take(id);

  // Each sends three events to the others; each receiver gets every sender's in the order sent.
  for (int round = 0; round < 3; ++round)
    for (unsigned t = 0; t < kThreads; ++t)
      rooms_.send(players[t], RoomRequest{RaiseEvent{51, Value{std::to_string(round)}, Receivers::Others}});
  rooms_.settle();
  for (unsigned r = 0; r < kThreads; ++r) {
    // Contents are appended as they arrive, so the comparison checks order within one sender.
    // Order between senders is left free, since it changes with the seed. Three senders per
    // receiver also shows that Receivers::Others leaves out the sender itself.
    std::map<int32_t, std::vector<std::string>> bySender;
    for (const auto& e : rooms_.takeOf<EventReceived>(players[r]))
      bySender[e.sender].push_back(std::get<std::string>(e.content));
    EXPECT_EQ(bySender.size(), kThreads - 1) << "receiver " << r;
    for (const auto& [sender, contents] : bySender) EXPECT_EQ(contents, (std::vector<std::string>{"0", "1", "2"}));
  }

  // One drops: the others hear it leave, and its socket's thread forgets it.
  rooms_.close(players[2]);
  rooms_.settle();
  // The loop above already emptied this inbox, so the single PlayerLeft can come only from the
  // close.
  EXPECT_EQ(rooms_.takeOf<PlayerLeft>(players[0]).size(), 1u);
}

// Eight players want four seats: the creator holds one, three of the seven joiners get the rest
// and four are refused, whatever the seed.
TEST_P(RoomThreads, RandomJoinsFromEveryThreadAtOnceFillOneRoomAndNeverOverfillIt) {
  const ConnectionId creator = connect(0, "creator");
  rooms_.send(creator, RoomRequest{CreateRoom{"", fourSeats()}});
  rooms_.settle();
  ASSERT_EQ(rooms_.takeOf<RoomJoined>(creator).size(), 1u);

  std::vector<ConnectionId> joiners;
  // Threads 0, 1, 2 and 3 get joiners in turn, then 0, 1 and 2 again. connect() settles, so all
  // seven are logged in before the first join is sent.
  for (int i = 0; i < 7; ++i) joiners.push_back(connect(static_cast<unsigned>(i) % kThreads, "j" + std::to_string(i)));
  // All ask before any thread has run: their searches cross each other.
  for (auto id : joiners)
    rooms_.send(id, RoomRequest{JoinRandomRoom{{{"m", Value{std::string("ClassicFourPlayer100")}}}, 4}});
  rooms_.settle();
  int seated = 0, refused = 0;
  for (auto id : joiners) {
    for (const auto& r : rooms_.take(id)) {
      if (std::holds_alternative<RoomJoined>(r)) {
        ++seated;
        // Checks the player list as it stood at each join, so a brief overfill would show even if
        // the final counts came out right.
        EXPECT_LE(std::get<RoomJoined>(r).room.players.size(), 4u);
      }
      if (const auto* f = std::get_if<OperationFailed>(&r)) {
        EXPECT_EQ(f->code, ErrorCode::NoMatchingRoom);
        ++refused;
      }
    }
  }
  EXPECT_EQ(seated, 3) << "the three free places are taken, no more";
  EXPECT_EQ(refused, 4);
  // A refused joiner must not have caused a second room to be made.
  EXPECT_EQ(roomsInAll(), 1u);
}

TEST_P(RoomThreads, ALobbyListsTheRoomsOfEveryThreadAndAFailedJoinGoesBackToIt) {
  const ConnectionId watcher = connect(1, "watcher");
  rooms_.send(watcher, RoomRequest{JoinLobby{}});
  rooms_.settle();
  ASSERT_EQ(rooms_.takeOf<LobbyJoined>(watcher).size(), 1u);
  for (int i = 0; i < 6; ++i) {
    const ConnectionId c = connect(static_cast<unsigned>(i) % kThreads, "c" + std::to_string(i));
    // The connect() of the next round settles this create; the settle after the loop covers the
    // last one.
    rooms_.send(c, RoomRequest{CreateRoom{"room" + std::to_string(i), fourSeats()}});
  }
  rooms_.settle();
  std::this_thread::sleep_for(300ms);  // room lists go out at most every 250 ms of the wall clock
  // settle() does not move the clock, so each round really sleeps past the 250 ms limit before it
  // ticks. The second round lets out a list that includes whatever the first round's hand-overs
  // brought in.
  rooms_.tick();
  rooms_.settle();
  std::this_thread::sleep_for(300ms);
  rooms_.tick();
  rooms_.settle();
  auto lists = rooms_.takeOf<RoomList>(watcher);
  ASSERT_FALSE(lists.empty());
  // Earlier lists may be partial, as rooms appear one by one; only the latest must hold all six.
  EXPECT_EQ(lists.back().rooms.size(), 6u);

  // A join to a missing room fails where that room would be; the member is back in its lobby.
  rooms_.send(watcher, RoomRequest{JoinRoom{"nowhere", JoinMode::Join}});
  rooms_.settle();
  EXPECT_EQ(rooms_.takeOf<OperationFailed>(watcher).size(), 1u);
  // Summed over the threads, so a watcher lost on the way back (0) or kept on two threads (2)
  // fails alike.
  size_t members = 0;
  for (unsigned t = 0; t < kThreads; ++t) members += rooms_.core(t).lobbyMemberCount();
  EXPECT_EQ(members, 1u);
}

TEST_P(RoomThreads, AConnectionThatClosesWhileItsJoinCrossesThreadsLeavesNoActivePlayerBehind) {
  const ConnectionId creator = connect(0, "creator");
  rooms_.send(creator, RoomRequest{CreateRoom{"", fourSeats()}});
  rooms_.settle();
  rooms_.take(creator);
  const ConnectionId quitter = connect(3, "quitter");
  rooms_.send(quitter, RoomRequest{JoinRandomRoom{{}, 4}});
  // Closed with no settle after the send, so the join may still be under way between threads when
  // the close arrives.
  rooms_.close(quitter);
  rooms_.settle();
  // Either it never got in, or it got in and was dropped: the others see no one stay.
  size_t entered = 0, left = 0;
  for (const auto& r : rooms_.take(creator)) {
    entered += std::holds_alternative<PlayerEntered>(r);
    left += std::holds_alternative<PlayerLeft>(r);
  }
  // Each match adds 1, so 0 and 0 passes, as does 1 and 1; an entry with no leave, 1 and 0, is a
  // player left behind.
  EXPECT_EQ(entered, left);
  size_t connections = 0;
  for (unsigned t = 0; t < kThreads; ++t) connections += rooms_.core(t).connectionCount();
  EXPECT_EQ(connections, 1u) << "only the creator is left on any thread";
}

INSTANTIATE_TEST_SUITE_P(Interleavings, RoomThreads, ::testing::Values(1u, 2u, 3u, 7u, 42u));

class ChatThreads : public ::testing::TestWithParam<uint32_t> {
 protected:
  ChatThreads() : chat_(kThreads, ChatServerConfig{kSecret}, GetParam()) {}
  // Unlike the room fixture's connect, this leaves the login's replies in the inbox until the next
  // take.
  ConnectionId connect(unsigned thread, const std::string& user) {
    const ConnectionId id = chat_.open(thread);
    chat_.send(id, ChatRequest{login(user)});
    chat_.settle();
    return id;
  }
  // Drops every other kind of reply along with the inbox, so a test that also wants private
  // messages must call take() once and sort the replies itself.
  std::vector<std::pair<std::string, int32_t>> statuses(ConnectionId id) {
    std::vector<std::pair<std::string, int32_t>> out;
    for (const auto& s : chat_.takeOf<StatusUpdate>(id)) out.emplace_back(s.userId, s.status);
    return out;
  }
  ThreadedCores<ChatServer> chat_;
};

using Status = std::vector<std::pair<std::string, int32_t>>;

TEST_P(ChatThreads, PresenceAndPrivateMessagesReachFriendsOnOtherThreads) {
  const ConnectionId alice = connect(0, "alice");
  const ConnectionId bob = connect(1, "bob");
  // Set before alice adds bob, so her first answer must carry a status that bob's thread already
  // held. carol has not logged in yet and reads as 0.
  chat_.send(bob, ChatRequest{SetStatus{2}});
  chat_.settle();
  chat_.send(alice, ChatRequest{AddFriends{{"bob", "carol"}}});
  chat_.settle();
  auto first = statuses(alice);
  // The friends' answers may arrive in either order, so they are sorted before comparing.
  std::sort(first.begin(), first.end());
  EXPECT_EQ(first, (Status{{"bob", 2}, {"carol", 0}}));

  const ConnectionId carol = connect(2, "carol");
  chat_.send(carol, ChatRequest{SetStatus{3}});
  chat_.send(bob, ChatRequest{SendPrivateMessage{"alice", "hello"}});
  chat_.settle();
  Status updates;
  std::vector<std::string> texts;
  for (const auto& r : chat_.take(alice)) {
    if (const auto* s = std::get_if<StatusUpdate>(&r)) updates.emplace_back(s->userId, s->status);
    if (const auto* m = std::get_if<PrivateMessage>(&r)) texts.push_back(m->text);
  }
  // An exact match: carol's login by itself must not send alice an update, only her SetStatus.
  EXPECT_EQ(updates, (Status{{"carol", 3}}));
  EXPECT_EQ(texts, std::vector<std::string>{"hello"});

  chat_.close(bob);
  chat_.settle();
  EXPECT_EQ(statuses(alice), (Status{{"bob", 0}})) << "a dropped friend reads as offline";

  // The same user again on another thread replaces the older login.
  const ConnectionId carolAgain = connect(3, "carol");
  EXPECT_TRUE(chat_.closedByServer(carol));
  chat_.send(carolAgain, ChatRequest{SetStatus{4}});
  chat_.settle();
  // Replacing the login may send updates of its own first, so only the last one is compared.
  EXPECT_EQ(statuses(alice).back(), (std::pair<std::string, int32_t>{"carol", 4}));
}

INSTANTIATE_TEST_SUITE_P(Interleavings, ChatThreads, ::testing::Values(1u, 5u, 9u));

}  // namespace
}  // namespace ludo::server::testing
