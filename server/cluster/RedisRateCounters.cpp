/*
 * Counts requests in a sliding window held as a Redis sorted set, where each member is one request
 * scored by its time in milliseconds. Trimming, counting and adding happen in one Lua script,
 * which Redis runs atomically, so two nodes cannot both take the last place. Calls share one
 * connection and its outage log under one mutex, and an empty optional tells the caller that Redis
 * gave no usable answer.
 */
#include "server/cluster/RedisRateCounters.h"

#include <unistd.h>

#include "server/cluster/ClusterKeys.h"

namespace ludo::server {

namespace {

// ARGV: key nowMs windowMs count member. 1 when the request is counted, 0 when limited.
constexpr const char* kTake = R"lua(
redis.call('ZREMRANGEBYSCORE', ARGV[1], '-inf', tonumber(ARGV[2]) - tonumber(ARGV[3]))
if redis.call('ZCARD', ARGV[1]) >= tonumber(ARGV[4]) then return 0 end
redis.call('ZADD', ARGV[1], ARGV[2], ARGV[5])
redis.call('PEXPIRE', ARGV[1], ARGV[3])
return 1
)lua";

// ARGV: key nowMs windowMs count. -1 while under the limit, else the oldest counted time (or -2 for a limit of 0).
constexpr const char* kOldest = R"lua(
redis.call('ZREMRANGEBYSCORE', ARGV[1], '-inf', tonumber(ARGV[2]) - tonumber(ARGV[3]))
if redis.call('ZCARD', ARGV[1]) < tonumber(ARGV[4]) then return -1 end
local first = redis.call('ZRANGE', ARGV[1], 0, 0, 'WITHSCORES')
if not first[2] then return -2 end
return tonumber(first[2])
)lua";

}  // namespace

RedisRateCounters::RedisRateCounters(RedisAddress redis)
    : redis_(std::move(redis)), outage_("shared rate limits", "counting in memory") {}

// Takes the lock itself, so callers must not already hold the non-recursive mutex_. The lock also
// covers the outage note, which keeps notes in the order of the replies.
RedisReply RedisRateCounters::run(const char* script, const std::vector<std::string>& arguments) {
  std::lock_guard lock(mutex_);
  auto reply = redis_.script(script, arguments);
  outage_.note(reply);
  return reply;
}

std::optional<RateDecision> RedisRateCounters::take(const std::string& key, const RateLimit& limit,
                                                    std::int64_t nowMs) {
  // Each request is its own member, even two in the same millisecond.
  const std::string member =
      std::to_string(nowMs) + "-" + std::to_string(sequence_++) + "-" + std::to_string(::getpid());
  // The member is built before run takes the lock, which is why sequence_ is atomic.
  const auto reply = run(kTake, {cluster::rateKey(key), std::to_string(nowMs),
                                 std::to_string(limit.windowSeconds * 1000), std::to_string(limit.count), member});
  if (reply.kind != RedisReply::Kind::Integer) return std::nullopt;
  return reply.integer == 1 ? RateDecision::Allowed : RateDecision::Limited;
}

// ZPOPMAX removes the entry with the highest score, the newest counted for the key, whichever
// request added it.
bool RedisRateCounters::giveBack(const std::string& key) {
  std::lock_guard lock(mutex_);
  const auto reply = redis_.command({"ZPOPMAX", cluster::rateKey(key)});
  outage_.note(reply);
  return reply.ok();
}

std::optional<std::int64_t> RedisRateCounters::retryAfterSeconds(const std::string& key, const RateLimit& limit,
                                                                 std::int64_t nowMs) {
  const auto reply = run(kOldest, {cluster::rateKey(key), std::to_string(nowMs),
                                   std::to_string(limit.windowSeconds * 1000), std::to_string(limit.count)});
  if (reply.kind != RedisReply::Kind::Integer) return std::nullopt;
  if (reply.integer == -1) return 0;
  if (reply.integer == -2) return limit.windowSeconds;  // a limit of zero never opens
  // The oldest entry leaves the window first. Counted at 10000 ms in a 60 s window, it gives a
  // freeAt of 70000; at 69500 the remaining 500 ms round up to 1 s, so the wait is never told too
  // short.
  const std::int64_t freeAt = reply.integer + limit.windowSeconds * 1000;
  return freeAt > nowMs ? (freeAt - nowMs + 999) / 1000 : 0;
}

}  // namespace ludo::server
