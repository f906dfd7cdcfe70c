// The command line of `ludo` that the App reads: window or headless, seed,
// speed, run length, final screenshot and data folder. main.cpp adds these
// to its CLI11 parser; other areas add their own options beside them.
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace ludo {

struct AppOptions {
  bool headless = false;
  std::optional<uint64_t> seed;      // unset: a seed from the system
  double speed = 1.0;                // headless: virtual seconds per 1/60 s frame, times this
  std::optional<double> runSeconds;  // stop after this much game time
  std::filesystem::path screenshot;  // PNG written at the end when set
  std::filesystem::path dataDir;     // every file of the game in one folder; default: by role (DataFolders)
  bool paced = false;                // headless: keep the virtual clock in step with the wall clock
  bool verbose = false;              // every log line on standard error, not only warnings and errors

  void addTo(CLI::App& cli);
};

}  // namespace ludo
