// The room directory of a cluster in Redis: every node writes its rooms
// there (keys that live while the node's heartbeat renews them), and reads
// the lobby lists and random-join claims of all nodes from there. Each
// operation is one Lua script, so a claim of a place is atomic however many
// nodes ask at once. Thread-safe (one connection behind a lock).
// Depends on RoomDirectory.h and RedisConnection.
#pragma once

#include <mutex>

#include "server/cluster/ClusterNode.h"
#include "server/cluster/OutageLog.h"
#include "server/cluster/RedisConnection.h"
#include "server/rooms/RoomDirectory.h"

namespace ludo::server {

class ClusterDirectory final : public RoomDirectory {
 public:
  explicit ClusterDirectory(ClusterNode node);
  // The address clients are sent to, once the node listens (before any client comes).
  void setAddress(const std::string& address);

  DirectoryAnswer roomCreated(const DirectoryRoom& room) override;
  void roomChanged(const DirectoryRoom& room, const std::string& enteredUser) override;
  void roomRemoved(const std::string& partition, const std::string& name) override;
  DirectoryAnswer claimRandomPlace(const std::string& partition, const std::string& userId,
                                   const protocol::Properties& expected, uint32_t maxPlayers,
                                   RoomPlacement& placement) override;
  DirectoryAnswer locate(const std::string& partition, const std::string& name, RoomPlacement& placement) override;
  std::optional<std::vector<protocol::RoomInfo>> roomList(const std::string& partition, size_t most) override;

  // The bytes a property's value is compared by in Redis (its wire encoding).
  static std::string propertyToken(const protocol::Value& value);

 private:
  RedisReply run(const std::string& script, const std::vector<std::string>& arguments);

  ClusterNode node_;
  std::mutex mutex_;
  RedisConnection redis_;
  OutageLog outage_;
};

}  // namespace ludo::server
