// This node's part in a cluster, as the server sees it: the chat presence
// relay, one room directory per network thread, the shared rate-limit
// counters, whether the cluster's Redis answers, and the heartbeat started
// once the node listens. The Redis side (RedisCluster.h, with hiredis) links
// into ludo-server only, which registers it at start; the game's embedded
// server never does, so it runs on its own. Depends on server/rooms, chat, rest.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "server/chat/PresenceRelay.h"
#include "server/rooms/RoomDirectory.h"

namespace ludo::server {

class SharedRateCounters;
struct ServerConfig;

class ClusterMembership {
 public:
  virtual ~ClusterMembership() = default;
  virtual std::shared_ptr<PresenceRelay> presence() = 0;
  virtual std::shared_ptr<RoomDirectory> newDirectory() = 0;  // one per network thread: no lock between them
  virtual std::shared_ptr<SharedRateCounters> rateCounters() = 0;
  virtual bool redisAnswers() = 0;  // blocks up to a second
  // After the node listens on `boundAddress`: lists it and starts the heartbeat;
  // `republish` runs when Redis had forgotten the node's rooms.
  virtual void start(const std::string& boundAddress, std::function<void()> republish) = 0;
};

// Joins the cluster `config.cluster` names; news from other nodes goes to
// `deliver` (any thread). Null with the reason in `error`.
using ClusterJoin = std::unique_ptr<ClusterMembership> (*)(const ServerConfig& config,
                                                           std::function<void(RemotePresence)> deliver,
                                                           std::string& error);
// Register before ServerApp::create; without it --cluster is refused.
void registerClusterJoin(ClusterJoin join);

}  // namespace ludo::server
