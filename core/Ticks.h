// Timestamps as the player record stores them: the device's local date and
// time in 100-nanosecond ticks since 0001-01-01 00:00, as decimal text.
// Used by the player record's reward times. Standard library only.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace ludo {

// Ticks between 0001-01-01 and 1970-01-01.
inline constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

// `when` in local time, as ticks.
[[nodiscard]] std::int64_t localTicks(std::chrono::system_clock::time_point when);
[[nodiscard]] std::int64_t nowTicks();
[[nodiscard]] std::string nowTicksText();

}  // namespace ludo
