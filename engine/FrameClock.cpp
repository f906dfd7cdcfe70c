/*
 * Returns a fixed step, or the steady-clock time between calls; the first real call has nothing to
 * measure from, so it returns the step.
 */
#include "engine/FrameClock.h"

#include <algorithm>

namespace ludo::engine {

FrameClock::FrameClock(Kind kind, double step) : kind_(kind), step_(step) {}

double FrameClock::nextDelta() {
  if (kind_ == Kind::Virtual) return step_;
  const auto now = std::chrono::steady_clock::now();
  if (first_) {
    first_ = false;
    last_ = now;
    return step_;
  }
  const double elapsed = std::chrono::duration<double>(now - last_).count();
  last_ = now;
  return std::min(elapsed, 0.25);
}

}  // namespace ludo::engine
