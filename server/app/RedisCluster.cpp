/*
 * Joins this node to a cluster held in Redis. joinRedisCluster reads the URL, pings Redis once and
 * only then builds a RedisMembership, whose presence bridge, rate counters and room directories
 * are all made from one node record. The record has no address until start() runs; start() passes
 * it to the directories handed out so far and then begins the heartbeat.
 */
#include "server/app/RedisCluster.h"

#include <spdlog/spdlog.h>

#include <optional>
#include <vector>

#include "server/app/ServerApp.h"
#include "server/cluster/ClusterDirectory.h"
#include "server/cluster/ClusterHeartbeat.h"
#include "server/cluster/PresenceBridge.h"
#include "server/cluster/RedisRateCounters.h"

namespace ludo::server {

namespace {

class RedisMembership final : public ClusterMembership {
 public:
  RedisMembership(ClusterNode node, std::string advertise, std::function<void(RemotePresence)> deliver)
      : node_(std::move(node)),
        advertise_(std::move(advertise)),
        rateCounters_(std::make_shared<RedisRateCounters>(node_.redis)),
        presence_(std::make_shared<PresenceBridge>(node_, std::move(deliver))) {}

  std::shared_ptr<PresenceRelay> presence() override { return presence_; }
  std::shared_ptr<RoomDirectory> newDirectory() override {
    // Kept here as well as handed out: the address is still unknown when ServerApp::create asks
    // for directories, and start() goes through this list to fill it in.
    return directories_.emplace_back(std::make_shared<ClusterDirectory>(node_));
  }
  std::shared_ptr<SharedRateCounters> rateCounters() override { return rateCounters_; }
  bool redisAnswers() override {
    return RedisConnection(node_.redis, std::chrono::milliseconds(1'000)).command({"PING"}).ok();
  }
  void start(const std::string& boundAddress, std::function<void()> republish) override {
    // Clients of other nodes are sent here; the heartbeat keeps this node's rooms listed.
    node_.address = advertise_.empty() ? boundAddress : advertise_;
    for (auto& directory : directories_) directory->setAddress(node_.address);
    heartbeat_ = std::make_unique<ClusterHeartbeat>(node_, [republish = std::move(republish)] {
      spdlog::warn("cluster: Redis had forgotten this node; writing its rooms again");
      republish();
    });
  }

 private:
  // Declared before the parts below: members are built in declaration order, and the constructor
  // makes the counters and the presence bridge from node_ after `node` has been moved from.
  ClusterNode node_;
  std::string advertise_;
  std::vector<std::shared_ptr<ClusterDirectory>> directories_;
  std::shared_ptr<RedisRateCounters> rateCounters_;
  std::shared_ptr<PresenceBridge> presence_;
  std::unique_ptr<ClusterHeartbeat> heartbeat_;  // last, so it stops first
};

}  // namespace

std::unique_ptr<ClusterMembership> joinRedisCluster(const ServerConfig& config,
                                                    std::function<void(RemotePresence)> deliver, std::string& error) {
  auto redis = parseRedisUrl(config.cluster);
  if (!redis) {
    error = "--cluster wants redis://HOST:PORT, not \"" + config.cluster + "\"";
    return nullptr;
  }
  // A Redis that does not answer ends the start here with the reply's text, before any part is
  // built.
  if (const auto pong = RedisConnection(*redis).command({"PING"}); !pong.ok()) {
    error = "--cluster: " + pong.text;
    return nullptr;
  }
  ClusterNode node;
  node.id = ClusterNode::freshId();
  node.redis = *redis;
  spdlog::info("cluster: node {} on Redis {}:{}", node.id, redis->host, redis->port);
  return std::make_unique<RedisMembership>(std::move(node), config.advertise, std::move(deliver));
}

}  // namespace ludo::server
