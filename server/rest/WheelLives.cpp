/*
 * Computes wheel lives on demand from a stored count and clock, so no timer has to run between
 * requests.
 */
#include "server/rest/WheelLives.h"

#include <algorithm>

namespace ludo::server {

WheelRow advanceWheel(WheelRow row, std::int64_t nowMs, const WheelRules& rules) {
  if (row.lifeClockMs == 0) {
    row.lives = rules.maxLives;
    row.lifeClockMs = nowMs;
    return row;
  }
  if (row.lives >= rules.maxLives || rules.lifeMs <= 0) {
    row.lifeClockMs = nowMs;
    return row;
  }
  const std::int64_t elapsed = std::max<std::int64_t>(0, nowMs - row.lifeClockMs);
  const std::int64_t grown = elapsed / rules.lifeMs;
  if (row.lives + grown >= rules.maxLives) {
    row.lives = rules.maxLives;
    row.lifeClockMs = nowMs;
  } else {
    row.lives += static_cast<int>(grown);
    // The clock moves by whole periods only, which keeps a part-grown life: with 0 lives, a
    // one-hour period and 2.5 hours elapsed, 2 lives are added and half an hour still counts.
    row.lifeClockMs += grown * rules.lifeMs;
  }
  return row;
}

std::int64_t secondsToNextLife(const WheelRow& row, std::int64_t nowMs, const WheelRules& rules) {
  if (row.lives >= rules.maxLives) return 0;
  const std::int64_t left = row.lifeClockMs + rules.lifeMs - nowMs;
  // Rounds up, so 1 ms left reads as 1 second.
  return left <= 0 ? 0 : (left + 999) / 1000;
}

}  // namespace ludo::server
