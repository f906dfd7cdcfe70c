// The REST rate limits' counters in Redis, shared by every node of a
// cluster: one sorted set of request times per key, trimmed to its window
// by the same script that counts it. Thread-safe (one connection behind a
// lock). Depends on SharedRateCounters.h and RedisConnection.
#pragma once

#include <atomic>
#include <mutex>

#include "server/cluster/OutageLog.h"
#include "server/cluster/RedisConnection.h"
#include "server/rest/SharedRateCounters.h"

namespace ludo::server {

class RedisRateCounters final : public SharedRateCounters {
 public:
  explicit RedisRateCounters(RedisAddress redis);

  std::optional<RateDecision> take(const std::string& key, const RateLimit& limit, std::int64_t nowMs) override;
  bool giveBack(const std::string& key) override;
  std::optional<std::int64_t> retryAfterSeconds(const std::string& key, const RateLimit& limit,
                                                std::int64_t nowMs) override;

 private:
  RedisReply run(const char* script, const std::vector<std::string>& arguments);

  std::mutex mutex_;
  RedisConnection redis_;
  OutageLog outage_;
  std::atomic<uint64_t> sequence_{0};
};

}  // namespace ludo::server
