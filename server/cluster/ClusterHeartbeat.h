// Keeps this node's keys alive in Redis: once per heartbeat it renews the
// lifetime of every room and presence key the node wrote (kept in the node's
// sets), and of the node's own entry. When the node dies the beats stop and
// Redis forgets its rooms and users within the key lifetime. When Redis has
// forgotten the node while it lived (Redis restarted empty), `forgotten` is
// called from the heartbeat's thread so the node writes its rooms again. Its
// own thread and connection, so a busy network thread cannot make the node
// look dead.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "server/cluster/ClusterNode.h"

namespace ludo::server {

class ClusterHeartbeat {
 public:
  // Beats at once, then every node.heartbeat.
  ClusterHeartbeat(ClusterNode node, std::function<void()> forgotten);
  ~ClusterHeartbeat();  // stops beating and removes the node's keys (a killed node's run out)
  ClusterHeartbeat(const ClusterHeartbeat&) = delete;
  ClusterHeartbeat& operator=(const ClusterHeartbeat&) = delete;

 private:
  void run();

  ClusterNode node_;
  std::function<void()> forgotten_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace ludo::server
