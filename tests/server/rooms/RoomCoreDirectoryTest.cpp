// The room core of one node of a cluster, over a scripted directory: which
// joins it sends to other nodes, what it falls back to when the directory
// cannot answer, and what it tells the directory as places are taken and
// freed. Virtual time, no Redis (the directory itself is tested on Redis).
#include <gtest/gtest.h>

#include "tests/server/rooms/RoomCoreHarness.h"

namespace ludo::server::testing {
namespace {

using namespace protocol;

class ScriptedDirectory : public RoomDirectory {
 public:
  DirectoryAnswer roomCreated(const DirectoryRoom& room) override {
    calls.push_back("created " + room.listed.name);
    return createAnswer;
  }
  void roomChanged(const DirectoryRoom& room, const std::string& enteredUser) override {
    calls.push_back("changed " + room.listed.name + " " + std::to_string(room.listed.playerCount) +
                    (enteredUser.empty() ? "" : " entered " + enteredUser) + (room.listed.open ? "" : " closed"));
  }
  void roomRemoved(const std::string&, const std::string& name) override { calls.push_back("removed " + name); }
  DirectoryAnswer claimRandomPlace(const std::string&, const std::string& userId, const Properties&, uint32_t,
                                   RoomPlacement& placement) override {
    calls.push_back("claim " + userId);
    if (claimAnswer == DirectoryAnswer::Found) placement = claimed;
    return claimAnswer;
  }
  DirectoryAnswer locate(const std::string&, const std::string& name, RoomPlacement& placement) override {
    auto found = elsewhere.find(name);
    if (found == elsewhere.end()) return DirectoryAnswer::NotFound;
    placement = found->second;
    return DirectoryAnswer::Found;
  }
  std::optional<std::vector<RoomInfo>> roomList(const std::string&, size_t) override { return listed; }

  std::vector<std::string> calls;
  DirectoryAnswer createAnswer = DirectoryAnswer::Found;
  DirectoryAnswer claimAnswer = DirectoryAnswer::NotFound;
  RoomPlacement claimed;
  std::map<std::string, RoomPlacement> elsewhere;
  std::optional<std::vector<RoomInfo>> listed;
};

RoomServerConfig withDirectory(std::shared_ptr<ScriptedDirectory> directory) {
  RoomServerConfig config{kSecret};
  config.directory = std::move(directory);
  return config;
}

RoomOptions table(int maxPlayers = 4) {
  RoomOptions options;
  options.maxPlayers = static_cast<uint32_t>(maxPlayers);
  options.customProperties = {{"m", Value{std::string("ClassicFourPlayer100")}}};
  options.lobbyProperties = {"m"};
  return options;
}

// A base of its own, so the directory exists before the harness's core that holds it.
struct DirectoryHolder {
  std::shared_ptr<ScriptedDirectory> scripted = std::make_shared<ScriptedDirectory>();
};

class RoomCoreInACluster : private DirectoryHolder, public RoomCoreHarness {
 protected:
  RoomCoreInACluster() : RoomCoreHarness(withDirectory(scripted)) {}
  ScriptedDirectory& directory() { return *scripted; }
};

TEST_F(RoomCoreInACluster, JoinsOfRoomsOnOtherNodesAreSentThere) {
  directory().claimAnswer = DirectoryAnswer::Found;
  directory().claimed = RoomPlacement{"far", "127.0.0.1:9002", false};
  directory().elsewhere["private7"] = RoomPlacement{"private7", "127.0.0.1:9003", false};
  const auto random = connect("ann");
  send(random, JoinRandomRoom{{{"m", Value{std::string("ClassicFourPlayer100")}}}, 4});
  const auto byName = connect("bob");
  send(byName, JoinRoom{"private7", JoinMode::Join});

  const auto sentRandom = takeOf<RoomElsewhere>(random);
  ASSERT_EQ(sentRandom.size(), 1u);
  EXPECT_EQ(sentRandom[0].name, "far");
  EXPECT_EQ(sentRandom[0].address, "127.0.0.1:9002");
  const auto sentByName = takeOf<RoomElsewhere>(byName);
  ASSERT_EQ(sentByName.size(), 1u);
  EXPECT_EQ(sentByName[0].address, "127.0.0.1:9003");
  EXPECT_EQ(core_.roomCount(), 0u);
}

TEST_F(RoomCoreInACluster, AClaimOfAPlaceHereJoinsTheRoomAndTheDirectoryHearsOfEveryPlace) {
  const auto host = create("ann", "t1", table(2));
  directory().claimAnswer = DirectoryAnswer::Found;
  directory().claimed = RoomPlacement{"t1", "127.0.0.1:9001", true};
  const auto guest = connect("bob");
  send(guest, JoinRandomRoom{{}, 0});
  EXPECT_EQ(takeOf<RoomJoined>(guest).size(), 1u);
  send(guest, LeaveRoom{});
  send(host, LeaveRoom{});
  advance(std::chrono::milliseconds(100));
  EXPECT_EQ(directory().calls,
            (std::vector<std::string>{"created t1", "changed t1 1 entered ann", "claim bob", "changed t1 2 entered bob",
                                      "changed t1 1", "changed t1 0", "removed t1"}));
}

TEST_F(RoomCoreInACluster, TheDirectoryDecidesNamesAndRandomJoinsAndTheNodeFallsBackWhenItCannotAnswer) {
  directory().createAnswer = DirectoryAnswer::NotFound;  // the name is taken on another node
  const auto refused = create("ann", "private1", table());
  const auto failed = takeOf<OperationFailed>(refused);
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0].code, ErrorCode::RoomNameTaken);

  directory().createAnswer = DirectoryAnswer::Found;
  create("cat", "t2", table());
  // Nothing claimable over the cluster: no match, even with a room here the directory thinks full.
  const auto seeker = connect("dan");
  send(seeker, JoinRandomRoom{{}, 0});
  const auto none = takeOf<OperationFailed>(seeker);
  ASSERT_EQ(none.size(), 1u);
  EXPECT_EQ(none[0].code, ErrorCode::NoMatchingRoom);
  // Redis away: this node's own rooms still serve.
  directory().claimAnswer = DirectoryAnswer::Unavailable;
  send(seeker, JoinRandomRoom{{}, 0});
  const auto joined = takeOf<RoomJoined>(seeker);
  ASSERT_EQ(joined.size(), 1u);
  EXPECT_EQ(joined[0].room.name, "t2");
}

TEST_F(RoomCoreInACluster, TheLobbyListsTheRoomsOfEveryNode) {
  directory().listed = std::vector<RoomInfo>{RoomInfo{"here", 1, 4, true, {}}, RoomInfo{"there", 3, 4, true, {}}};
  const auto member = connect("ann");
  send(member, JoinLobby{});
  auto lists = takeOf<RoomList>(member);
  ASSERT_EQ(lists.size(), 1u);
  ASSERT_EQ(lists[0].rooms.size(), 2u);
  EXPECT_EQ(lists[0].rooms[1].name, "there");
  // Other nodes' rooms change unheard: the list is read again each interval.
  directory().listed->pop_back();
  advance(std::chrono::milliseconds(1'000));
  lists = takeOf<RoomList>(member);
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(lists[0].rooms.size(), 1u);
}

}  // namespace
}  // namespace ludo::server::testing
