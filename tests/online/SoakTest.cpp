// The long run: many seeded four-device matches on the real room core, one
// virtual clock each, with random connection cuts and rejoins; every match
// must end on every device with the same board and the same places.
// LUDO_SOAK_MATCHES sets how many (1000 when unset), LUDO_SOAK_DROPS the cuts
// per minute of game time (3 when unset). Prints what it saw.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/online/DroppingMatch.h"

namespace ludo {
namespace {

double fromEnvironment(const char* name, double fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::atof(text) : fallback;
}

TEST(Soak, SeededFourDeviceMatchesWithRandomDropsAndRejoinsAllEndWithTheSameBoardOnEveryDevice) {
  const auto matches = static_cast<uint64_t>(fromEnvironment("LUDO_SOAK_MATCHES", 1000));
  const double dropsPerMinute = fromEnvironment("LUDO_SOAK_DROPS", 3);
  const auto began = std::chrono::steady_clock::now();
  uint64_t failed = 0;
  long drops = 0;
  double gameSeconds = 0;
  for (uint64_t seed = 1; seed <= matches; ++seed) {
    test::DroppingMatchOptions options;
    options.seed = seed;
    options.dropsPerMinute = dropsPerMinute;
    const auto result = test::playDroppingMatch(options);
    drops += result.drops;
    gameSeconds += result.gameSeconds;
    if (result.failure.empty()) continue;
    ++failed;
    std::string boards;
    for (const auto& board : result.boards) boards += "\n  " + board;
    ADD_FAILURE() << "seed " << seed << ": " << result.failure << " (" << result.drops << " cuts)" << boards;
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  std::printf("%llu matches, %llu failed, %ld connection cuts, %.0f s of game time, %.1f s on the wall clock\n",
              static_cast<unsigned long long>(matches), static_cast<unsigned long long>(failed), drops, gameSeconds,
              wall);
  EXPECT_GT(drops, 0) << "a run without cuts shows nothing";
}

}  // namespace
}  // namespace ludo
