// Who this node is in the cluster: a random id made at start, the address
// clients reach it at, where Redis is, and how long its keys outlive its last
// heartbeat. Standard library only.
#pragma once

#include <chrono>
#include <string>

#include "server/cluster/RedisConnection.h"

namespace ludo::server {

struct ClusterNode {
  std::string id;       // unique per process run
  std::string address;  // "HOST:PORT" clients are sent to
  RedisAddress redis;
  std::chrono::milliseconds keyLifetime{5'000};  // a dead node's rooms vanish this long after its last beat
  std::chrono::milliseconds heartbeat{1'000};
  std::chrono::milliseconds claimLifetime{10'000};  // a claimed place waits this long for its player

  static std::string freshId();
};

}  // namespace ludo::server
