// Simulation: plays many all-bot matches on the rules kernel, in parallel, and sums up
// rolls, moves, captures, wins per seat and matches that stalled. The result depends
// only on the options and the seed, never on the number of jobs.
// Used by `ludo sim` and the kernel benchmarks. Depends on rules/ only.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <string>

#include "rules/KernelMatch.h"
#include "rules/SeededRandom.h"

namespace ludo {

struct SimOptions {
  int matches = 1000;
  int players = 4;  // 2, 3 or 4 seats
  rules::RuleMode mode = rules::RuleMode::Classic;
  std::uint64_t seed = 1;
  rules::BotDice dice = rules::BotDice::Script;  // the shared script, or independent uniform dice
  int jobs = 1;                                  // worker threads
  float playerTime = 20;                         // turn time; sets the bot delay range
};

struct SimReport {
  long long matches = 0;
  double seconds = 0;  // wall-clock time of the run
  long long rolls = 0;
  long long moves = 0;
  long long captures = 0;
  long long turns = 0;
  std::array<long long, 4> winsBySeat{};  // first places per roster seat
  long long stalledMatches = 0;           // no pawn could ever move again
  long long rollLimitMatches = 0;         // a script cycle hit the roll limit

  long long decidedMatches() const;
};

// The board seats a match of `players` uses: 0 and 2 for two, 0..2 for three, 0..3 for four.
std::vector<int> boardSeatsFor(int players);

// The setup of one match of a run, drawn from `rng`; a run derives that from the match's
// index, so the match is the same for every job count. Its rolls come from `rng` too, so
// `rng` must outlive the setup. It leaves `scriptText` empty; botMovesText(setup.script)
// gives it for a log.
rules::KernelMatchSetup simMatchSetup(const SimOptions& options, rules::SeededRandom& rng);

// Plays the run. When `log` is given every match is written to it as JSON Lines, in
// match order.
SimReport runSimulation(const SimOptions& options, std::ostream* log = nullptr);

// The report as one line of JSON.
std::string simReportJson(const SimOptions& options, const SimReport& report);

}  // namespace ludo
