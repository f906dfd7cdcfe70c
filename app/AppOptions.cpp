#include "app/AppOptions.h"

#include <cstdlib>

namespace ludo {

void AppOptions::addTo(CLI::App& cli) {
  cli.add_flag("--headless", headless, "Run without a window, on a virtual clock");
  cli.add_option("--seed", seed, "Seed of the device's random source");
  cli.add_option("--speed", speed, "Game time runs X times as fast (headless: each frame advances X/60 s; default 1)")
      ->check(CLI::PositiveNumber);
  cli.add_option("--run", runSeconds, "Stop after this many seconds of game time")->check(CLI::NonNegativeNumber);
  cli.add_option("--screenshot", screenshot, "Write a PNG of the last frame to this file");
  cli.add_option("--data", dataDir, "Folder for preferences and credentials");
  cli.add_flag("--paced", paced, "Headless: pace frames to the wall clock (times --speed)");
}

std::filesystem::path AppOptions::resolvedDataDir() const {
  if (!dataDir.empty()) return dataDir;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "ludo";
  if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".config" / "ludo";
  return std::filesystem::current_path() / ".ludo";
}

std::filesystem::path AppOptions::resolvedCacheDir() const {
  if (!dataDir.empty()) return dataDir / "cache";
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "ludo";
  if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".cache" / "ludo";
  return resolvedDataDir() / "cache";
}

}  // namespace ludo
