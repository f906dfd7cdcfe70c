// The cluster on Redis behind ClusterMembership: the room directory, the
// node heartbeat, presence across nodes and the shared rate-limit counters.
// ludo-server registers joinRedisCluster at start. Depends on server/cluster.
#pragma once

#include "server/app/ClusterMembership.h"

namespace ludo::server {

// Checks Redis answers and --advertise reads, then makes this node's parts.
[[nodiscard]] std::unique_ptr<ClusterMembership> joinRedisCluster(const ServerConfig& config,
                                                                  std::function<void(RemotePresence)> deliver,
                                                                  std::string& error);

}  // namespace ludo::server
