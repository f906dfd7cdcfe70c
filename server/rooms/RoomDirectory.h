// What the room core asks of a directory that several nodes share: the rooms
// of every node by namespace (application id and version), a claim of a place
// for random join that two nodes cannot both win, and which node holds a
// room. Without one (a single process) the core answers everything from its
// own rooms. Implemented over Redis by server/cluster. Depends on protocol/.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "protocol/RoomModel.h"
#include "protocol/Value.h"

namespace ludo::server {

// One room as the directory lists and matches it.
struct DirectoryRoom {
  std::string partition;
  protocol::RoomInfo listed;        // name, counts and lobby-listed properties
  protocol::Properties properties;  // every custom property, for random join
  bool visible = true;
};

// Where a random join or a join by name goes.
struct RoomPlacement {
  std::string room;
  std::string address;  // the node's "HOST:PORT" for clients
  bool here = false;    // the room is on this node
};

enum class DirectoryAnswer { Found, NotFound, Unavailable };

class RoomDirectory {
 public:
  virtual ~RoomDirectory() = default;

  // Reserves the room's name over all nodes; NotFound means "taken elsewhere".
  virtual DirectoryAnswer roomCreated(const DirectoryRoom& room) = 0;
  // After any change of players, openness, visibility or listed properties;
  // `enteredUser` (may be empty) just took the place they claimed.
  virtual void roomChanged(const DirectoryRoom& room, const std::string& enteredUser) = 0;
  virtual void roomRemoved(const std::string& partition, const std::string& name) = 0;

  // The oldest open visible room of `partition` with a free place whose
  // properties hold `expected`, its place claimed for `userId`.
  virtual DirectoryAnswer claimRandomPlace(const std::string& partition, const std::string& userId,
                                           const protocol::Properties& expected, uint32_t maxPlayers,
                                           RoomPlacement& placement) = 0;
  virtual DirectoryAnswer locate(const std::string& partition, const std::string& name, RoomPlacement& placement) = 0;
  // The lobby's room list over all nodes; nothing when the directory cannot be read.
  virtual std::optional<std::vector<protocol::RoomInfo>> roomList(const std::string& partition, size_t most) = 0;
};

}  // namespace ludo::server
