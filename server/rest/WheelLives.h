// The free-spin arithmetic of the fortune wheel: lives grow back one per
// period up to a maximum, and the clock stands still while the lives are
// full. Pure functions over a WheelRow, so every storage backend agrees.
#pragma once

#include <cstdint>

#include "server/store/StoreRecords.h"

namespace ludo::server {

struct WheelRules {
  int maxLives = 3;
  std::int64_t lifeMs = 3600 * 1000;
};

// The row at `nowMs`, with lives grown back. A row never stored (clock 0)
// starts full.
WheelRow advanceWheel(WheelRow row, std::int64_t nowMs, const WheelRules& rules);
// Whole seconds until the next life (0 while the lives are full).
std::int64_t secondsToNextLife(const WheelRow& row, std::int64_t nowMs, const WheelRules& rules);

}  // namespace ludo::server
