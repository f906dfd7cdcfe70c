/*
 * Binds the command-line options to the fields of one AppOptions. The parser keeps references to
 * those fields and fills them when it parses, so the object must stay in place until then; an
 * option that is not given leaves its field's default.
 */
#include "app/AppOptions.h"

namespace ludo {

void AppOptions::addTo(CLI::App& cli) {
  cli.add_flag("--headless", headless, "Run without a window, on a virtual clock");
  cli.add_option("--seed", seed, "Seed of the device's random source");
  // Zero is refused because a paced run divides by the speed.
  cli.add_option("--speed", speed, "Headless: each frame advances X/60 s of game time (default 1)")
      ->check(CLI::PositiveNumber);
  cli.add_option("--run", runSeconds, "Stop after this many seconds of game time")->check(CLI::NonNegativeNumber);
  cli.add_option("--screenshot", screenshot, "Write a PNG of the last frame to this file");
  cli.add_option("--data", dataDir,
                 "One folder for all the game's files (preferences, sign-in, the embedded server's data); default: "
                 "$XDG_CONFIG_HOME/ludo for preferences, $XDG_DATA_HOME/ludo for the rest");
  cli.add_flag("--paced", paced, "Headless: pace frames to the wall clock (times --speed)");
  cli.add_flag("-v,--verbose", verbose, "Log every line on standard error, not only warnings and errors");
}

}  // namespace ludo
