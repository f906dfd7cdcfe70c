// Request counters that several server processes share (the nodes of a
// cluster), so a rate limit holds for a player however many nodes they use.
// RateLimiter asks them first and counts in its own memory when they cannot
// answer. Implemented over Redis by server/cluster. Depends on BackendConfig.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "server/config/BackendConfig.h"

namespace ludo::server {

enum class RateDecision { Allowed, Limited };

class SharedRateCounters {
 public:
  virtual ~SharedRateCounters() = default;
  // Each: nothing when the shared counters cannot be reached.
  virtual std::optional<RateDecision> take(const std::string& key, const RateLimit& limit, std::int64_t nowMs) = 0;
  virtual bool giveBack(const std::string& key) = 0;
  virtual std::optional<std::int64_t> retryAfterSeconds(const std::string& key, const RateLimit& limit,
                                                        std::int64_t nowMs) = 0;
};

}  // namespace ludo::server
