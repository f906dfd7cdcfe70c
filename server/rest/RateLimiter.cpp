/*
 * Keeps the times of allowed requests per key and refuses one more when the window already holds
 * the limit's count. The public methods ask the shared counters first and fall back to the local
 * map, under its mutex, when those give no answer. A caller takes a slot before its work and gives
 * it back if the work came to nothing.
 */
#include "server/rest/RateLimiter.h"

namespace ludo::server {

RateLimiter::RateLimiter(std::function<std::int64_t()> nowMs, std::shared_ptr<SharedRateCounters> shared)
    : nowMs_(std::move(nowMs)), shared_(std::move(shared)) {}

RateDecision RateLimiter::take(const std::string& key, const RateLimit& limit) {
  const std::int64_t now = nowMs_();
  if (shared_)
    if (auto decision = shared_->take(key, limit, now)) return *decision;
  std::lock_guard lock(mutex_);
  if (++takesSinceSweep_ >= 4096) sweep(now);
  auto& hits = hits_[key];
  // The window is stored with the key so that sweep, which gets no limit, can tell when the hits
  // are old. A hit at 1000 ms in a 60 second window is dropped from 61000 ms on.
  hits.windowMs = limit.windowSeconds * 1000;
  while (!hits.times.empty() && hits.times.front() <= now - hits.windowMs) hits.times.pop_front();
  if (static_cast<int>(hits.times.size()) >= limit.count) return RateDecision::Limited;
  hits.times.push_back(now);
  return RateDecision::Allowed;
}

void RateLimiter::giveBack(const std::string& key) {
  if (shared_ && shared_->giveBack(key)) return;
  std::lock_guard lock(mutex_);
  auto found = hits_.find(key);
  if (found == hits_.end() || found->second.times.empty()) return;
  found->second.times.pop_back();
}

void RateLimiter::sweep(std::int64_t now) {
  takesSinceSweep_ = 0;
  for (auto it = hits_.begin(); it != hits_.end();)
    if (it->second.times.empty() || it->second.times.back() <= now - it->second.windowMs)
      it = hits_.erase(it);
    else
      ++it;
}

std::int64_t RateLimiter::retryAfterSeconds(const std::string& key, const RateLimit& limit) {
  const std::int64_t now = nowMs_();
  if (shared_)
    if (auto seconds = shared_->retryAfterSeconds(key, limit, now)) return *seconds;
  std::lock_guard lock(mutex_);
  auto found = hits_.find(key);
  if (found == hits_.end() || static_cast<int>(found->second.times.size()) < limit.count) return 0;
  if (found->second.times.empty()) return limit.windowSeconds;  // a limit of zero never opens
  const std::int64_t freeAt = found->second.times.front() + limit.windowSeconds * 1000;
  // Rounds up to whole seconds: 1 ms left gives 1, 1001 ms gives 2.
  return freeAt > now ? (freeAt - now + 999) / 1000 : 0;
}

}  // namespace ludo::server
