/*
 * Advances the frame clock and derives the wall clock. advance adds each frame to the scaled and
 * unscaled totals; in virtual mode wallClock is a base plus the unscaled time passed since that
 * base was set, so the time scale does not affect it.
 */
#include "engine/Time.h"

#include <algorithm>
#include <chrono>

namespace ludo::engine {

namespace {
// Seconds from 0001-01-01 to 1970-01-01 in the proleptic Gregorian calendar.
constexpr int64_t kEpochOffsetSeconds = 62135596800LL;
double systemNow() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

Time::Time() : wallClockBase_(systemNow()) {}

void Time::setTimeScale(double scale) { timeScale_ = std::max(0.0, scale); }

void Time::advance(double unscaledSeconds) {
  unscaledSeconds = std::max(0.0, unscaledSeconds);
  unscaledDeltaTime_ = unscaledSeconds;
  deltaTime_ = unscaledSeconds * timeScale_;
  unscaledTime_ += unscaledSeconds;
  time_ += deltaTime_;
  ++frameCount_;
}

double Time::wallClock() const {
  if (clockKind_ == ClockKind::Real) return systemNow();
  return wallClockBase_ + (unscaledTime_ - wallClockBaseAt_);
}

void Time::setWallClock(double secondsSinceEpoch) {
  wallClockBase_ = secondsSinceEpoch;
  wallClockBaseAt_ = unscaledTime_;
}

int64_t Time::wallClockTicks() const {
  const double seconds = wallClock();
  const auto whole = static_cast<int64_t>(seconds);
  // Converted apart from the whole seconds because a double cannot hold present-day tick counts
  // exactly. 1.5 seconds gives whole 1 and fraction 5000000.
  const auto fraction = static_cast<int64_t>((seconds - static_cast<double>(whole)) * 1e7);
  return (whole + kEpochOffsetSeconds) * 10000000LL + fraction;
}

}  // namespace ludo::engine
