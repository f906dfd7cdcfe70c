/*
 * Sets up the `sim` subcommand and does its work inside the parse callback: either a batch of bot
 * matches or the replay of a log. Reports go to standard output and file errors to standard error.
 * The callback leaves the parse by a CLI11 exception, Success after a finished run and
 * RuntimeError for file trouble or a log that disagrees, so the caller must catch what the parse
 * throws.
 */
#include "app/sim/SimCommand.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

#include "app/sim/MatchReplay.h"
#include "app/sim/Simulation.h"
#include "rules/MatchLog.h"

namespace ludo {

namespace {

// `mode` and `dice` hold the words as typed. runSimCommand turns them into enums and overwrites
// those in its copy of `options`, so the defaults here decide, not those of SimOptions.
struct SimArguments {
  SimOptions options;
  std::string mode = "Classic";
  std::string dice = "script";
  std::string logPath;
  std::string replayPath;
  bool json = false;
};

// Prints the message itself because CLI11 shows nothing for a RuntimeError and only hands on its
// code.
[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  throw CLI::RuntimeError(message, 2);
}

// `--replay FILE`: every match of the log played again on the kernel and compared.
void runReplay(const SimArguments& args) {
  std::ifstream in(args.replayPath, std::ios::binary);
  if (!in) fail("ludo sim: cannot read the log file " + args.replayPath);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::vector<ReplayedMatch> matches = replayMatchLog(text);
  int consistent = 0;
  // Points into `matches`, which must stay unchanged until the report is out.
  const ReplayedMatch* first = nullptr;
  for (const ReplayedMatch& m : matches) {
    if (m.consistent)
      ++consistent;
    else if (!first)
      first = &m;
  }
  std::string difference;
  // The difference can quote logged JSON, so it needs escaping. The format below puts no quotes
  // round it, which lets a bare null stand for no difference.
  if (first) rules::appendJsonString(difference, "match " + std::to_string(first->match) + ": " + first->difference);
  std::printf("{\"replayed_matches\":%zu,\"consistent_matches\":%d,\"first_difference\":%s}\n", matches.size(),
              consistent, first ? difference.c_str() : "null");
  std::fflush(stdout);
  if (first) throw CLI::RuntimeError("ludo sim: the log disagrees with the rules", 1);
}

// A replay path takes over the run: the options for playing, --log and --json then have no effect.
void runSimCommand(const SimArguments& args) {
  if (!args.replayPath.empty()) return runReplay(args);
  SimOptions options = args.options;
  options.mode = *rules::parseMode(args.mode);  // CLI11 already checked the name
  options.dice = args.dice == "random" ? rules::BotDice::Source : rules::BotDice::Script;
  // hardware_concurrency may return 0 when the number of cores is unknown; the run then uses one
  // job.
  if (options.jobs <= 0) options.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

  std::unique_ptr<std::ofstream> log;
  if (!args.logPath.empty()) {
    // Opened before the run, so a bad path fails before any match is played. An existing file is
    // emptied at this point.
    log = std::make_unique<std::ofstream>(args.logPath, std::ios::binary | std::ios::trunc);
    if (!*log) fail("ludo sim: cannot write the log file " + args.logPath);
  }
  const SimReport report = runSimulation(options, log.get());
  if (log) {
    // The stream buffers its output, so a full disk may show only on this flush; the state is
    // tested after it.
    log->flush();
    if (!*log) fail("ludo sim: writing the log file " + args.logPath + " failed");
  }
  if (args.json) {
    std::printf("%s\n", simReportJson(options, report).c_str());
    std::fflush(stdout);
    return;
  }
  // Keeps the rates from dividing by zero; the time printed is still the measured one. 1000
  // matches in 2 s print as 500 matches/s.
  const double seconds = report.seconds > 0 ? report.seconds : 1e-9;
  std::printf(
      "%lld %s matches of %d bots in %.3f s: %.0f matches/s, %.0f moves/s; "
      "%.1f rolls, %.1f moves, %.2f captures per match; %lld stalled, %lld hit the roll limit\n",
      report.matches, args.mode.c_str(), options.players, report.seconds, static_cast<double>(report.matches) / seconds,
      static_cast<double>(report.moves) / seconds,
      static_cast<double>(report.rolls) / static_cast<double>(std::max(1LL, report.matches)),
      static_cast<double>(report.moves) / static_cast<double>(std::max(1LL, report.matches)),
      static_cast<double>(report.captures) / static_cast<double>(std::max(1LL, report.matches)), report.stalledMatches,
      report.rollLimitMatches);
}

}  // namespace

// The options are bound to fields of `args` and are filled in during the parse, after this
// function has returned. The callback's copy of the shared pointer keeps them alive until then.
void addSimCommand(CLI::App& app) {
  auto args = std::make_shared<SimArguments>();
  CLI::App* sim = app.add_subcommand("sim", "Play many all-bot matches on the rules alone and report figures");
  sim->add_option("--matches", args->options.matches, "Number of matches")->check(CLI::PositiveNumber);
  // The report reads one entry of `winsBySeat` per player, and that array has four.
  sim->add_option("--players", args->options.players, "Seats per match")->check(CLI::IsMember({2, 3, 4}));
  sim->add_option("--mode", args->mode, "Rule set")->check(CLI::IsMember({"Classic", "Master", "Quick"}));
  sim->add_option("--seed", args->options.seed, "Seed; the same seed gives the same result");
  sim->add_option("--dice", args->dice, "Bots roll from the shared script or from independent dice")
      ->check(CLI::IsMember({"script", "random"}));
  // 0 passes this check and is replaced by the number of cores in runSimCommand.
  sim->add_option("--jobs", args->options.jobs, "Worker threads (0 = all cores)")->check(CLI::NonNegativeNumber);
  sim->add_option("--player-time", args->options.playerTime, "Turn time in seconds (sets the bot delays)")
      ->check(CLI::PositiveNumber);
  sim->add_option("--log", args->logPath, "Write every match as JSON Lines to this file");
  sim->add_flag("--json", args->json, "Print the report as one line of JSON");
  sim->add_option("--replay", args->replayPath,
                  "Instead of playing: replay every match of this log on the rules and compare");
  // The subcommand is the whole run: leaving the parse with Success keeps `ludo`
  // from starting the game afterwards.
  sim->callback([args] {
    runSimCommand(*args);
    throw CLI::Success();
  });
}

}  // namespace ludo
