#include "server/cluster/ClusterHeartbeat.h"

#include "server/cluster/ClusterKeys.h"
#include "server/cluster/OutageLog.h"

namespace ludo::server {

namespace {

// ARGV: ttlMs nodeKey address, then the node's sets. Members whose key is gone leave their set.
// 1 when Redis still knew the node, 0 when it had forgotten it (a restarted Redis).
constexpr const char* kBeat = R"lua(
local known = redis.call('SET', ARGV[2], ARGV[3], 'PX', ARGV[1], 'GET')
for i = 4, #ARGV do
  for _, key in ipairs(redis.call('SMEMBERS', ARGV[i])) do
    if redis.call('PEXPIRE', key, ARGV[1]) == 0 then redis.call('SREM', ARGV[i], key) end
  end
  redis.call('PEXPIRE', ARGV[i], ARGV[1])
end
if known then return 1 end
return 0
)lua";

// ARGV: nodeKey, then the node's sets: everything the node wrote goes at once.
// Lobby entries of the removed rooms are dropped by the next list or claim.
constexpr const char* kLeave = R"lua(
redis.call('DEL', ARGV[1])
for i = 2, #ARGV do
  for _, key in ipairs(redis.call('SMEMBERS', ARGV[i])) do redis.call('DEL', key) end
  redis.call('DEL', ARGV[i])
end
return 1
)lua";

}  // namespace

ClusterHeartbeat::ClusterHeartbeat(ClusterNode node, std::function<void()> forgotten)
    : node_(std::move(node)), forgotten_(std::move(forgotten)), thread_([this] { run(); }) {}

ClusterHeartbeat::~ClusterHeartbeat() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
  // A node that stops on purpose takes its rooms and users out of the directory now, not when they run out.
  RedisConnection(node_.redis, std::chrono::milliseconds(500))
      .script(kLeave, {cluster::nodeKey(node_.id), cluster::nodeRoomsKey(node_.id), cluster::nodeUsersKey(node_.id)});
}

void ClusterHeartbeat::run() {
  RedisConnection redis(node_.redis);
  OutageLog outage("cluster heartbeat", "this node's rooms leave the directory when their keys run out");
  bool beaten = false;
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    lock.unlock();
    const auto reply =
        redis.script(kBeat, {std::to_string(node_.keyLifetime.count()), cluster::nodeKey(node_.id), node_.address,
                             cluster::nodeRoomsKey(node_.id), cluster::nodeUsersKey(node_.id)});
    outage.note(reply);
    // Not on the first beat: a node that just started has nothing to tell yet.
    if (reply.kind == RedisReply::Kind::Integer && reply.integer == 0 && beaten && forgotten_) forgotten_();
    beaten = beaten || reply.ok();
    lock.lock();
    wake_.wait_for(lock, node_.heartbeat, [this] { return stopping_; });
  }
}

}  // namespace ludo::server
