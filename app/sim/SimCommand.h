// SimCommand: the `ludo sim` subcommand — options, the run, and its report on stdout
// (one JSON line with --json, a short summary otherwise).
// Registered by app/main.cpp. Depends on CLI11 and Simulation.
#pragma once

namespace CLI {
class App;
}

namespace ludo {

void addSimCommand(CLI::App& app);

}  // namespace ludo
