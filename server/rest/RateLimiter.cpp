#include "server/rest/RateLimiter.h"

namespace ludo::server {

RateLimiter::RateLimiter(std::function<std::int64_t()> nowMs) : nowMs_(std::move(nowMs)) {}

RateDecision RateLimiter::take(const std::string& key, const RateLimit& limit) {
  const std::int64_t now = nowMs_();
  std::lock_guard lock(mutex_);
  auto& hits = hits_[key];
  while (!hits.empty() && hits.front() <= now - limit.windowSeconds * 1000) hits.pop_front();
  if (static_cast<int>(hits.size()) >= limit.count) return RateDecision::Limited;
  hits.push_back(now);
  return RateDecision::Allowed;
}

void RateLimiter::giveBack(const std::string& key) {
  std::lock_guard lock(mutex_);
  auto found = hits_.find(key);
  if (found == hits_.end() || found->second.empty()) return;
  found->second.pop_back();
  if (found->second.empty()) hits_.erase(found);
}

std::int64_t RateLimiter::retryAfterSeconds(const std::string& key, const RateLimit& limit) {
  const std::int64_t now = nowMs_();
  std::lock_guard lock(mutex_);
  auto found = hits_.find(key);
  if (found == hits_.end() || static_cast<int>(found->second.size()) < limit.count) return 0;
  if (found->second.empty()) return limit.windowSeconds;  // a limit of zero never opens
  const std::int64_t freeAt = found->second.front() + limit.windowSeconds * 1000;
  return freeAt > now ? (freeAt - now + 999) / 1000 : 0;
}

}  // namespace ludo::server
