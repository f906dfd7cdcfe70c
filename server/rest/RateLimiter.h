// Counts requests per key (e.g. "spin:<player>") in a sliding window and says
// whether one more is allowed. In memory: limits start afresh when the server
// restarts, which only ever allows a little more, never less. In a cluster the
// counts live in the nodes' shared counters, and in memory only while those
// cannot be reached. Thread-safe.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "server/config/BackendConfig.h"
#include "server/rest/SharedRateCounters.h"

namespace ludo::server {

class RateLimiter {
 public:
  explicit RateLimiter(std::function<std::int64_t()> nowMs, std::shared_ptr<SharedRateCounters> shared = nullptr);

  // Records the request when allowed; a limited request is not recorded.
  RateDecision take(const std::string& key, const RateLimit& limit);
  // Returns the newest slot of `key`, taken by a request that then changed nothing.
  void giveBack(const std::string& key);
  // Seconds until `key` may be used again under `limit` (0 when it may now).
  std::int64_t retryAfterSeconds(const std::string& key, const RateLimit& limit);

 private:
  struct Hits {
    std::deque<std::int64_t> times;
    std::int64_t windowMs = 0;
  };
  // Drops keys whose every hit has left its window, so keys an attacker
  // makes up (addresses, e-mails) do not pile up.
  void sweep(std::int64_t now);

  std::function<std::int64_t()> nowMs_;
  std::shared_ptr<SharedRateCounters> shared_;
  std::mutex mutex_;
  std::unordered_map<std::string, Hits> hits_;
  std::size_t takesSinceSweep_ = 0;
};

}  // namespace ludo::server
