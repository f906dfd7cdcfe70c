/*
 * Turns a clock reading into local wall-clock ticks by adding the zone offset to the UTC count.
 */
#include "core/Ticks.h"

#include <ctime>

namespace ludo {

std::int64_t localTicks(std::chrono::system_clock::time_point when) {
  using namespace std::chrono;
  std::time_t seconds = system_clock::to_time_t(when);
  std::tm local{};
  localtime_r(&seconds, &local);
  auto sinceEpoch = duration_cast<nanoseconds>(when.time_since_epoch()).count() / 100;
  // tm_gmtoff is seconds east of UTC, so UTC+1 adds 3600 * 10,000,000 ticks.
  return kUnixEpochTicks + sinceEpoch + static_cast<std::int64_t>(local.tm_gmtoff) * 10'000'000;
}

std::int64_t nowTicks() { return localTicks(std::chrono::system_clock::now()); }

std::string nowTicksText() { return std::to_string(nowTicks()); }

}  // namespace ludo
