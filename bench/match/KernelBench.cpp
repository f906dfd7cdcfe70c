// Speed of the rules kernel: the decisions of one roll on boards from played matches,
// whole all-bot matches on one thread, and the `ludo sim` run on one job and on every core.
#include <benchmark/benchmark.h>

#include <thread>
#include <vector>

#include "app/sim/Simulation.h"
#include "rules/TurnRules.h"

namespace {

using namespace ludo;

// Boards seen after the moves of two seeded four-seat matches of `mode` (few enough to
// stay in the cache, like the one board of a running match).
std::vector<rules::BoardState> playedBoards(rules::RuleMode mode) {
  std::vector<rules::BoardState> boards;
  SimOptions options;
  options.mode = mode;
  for (int index = 0; index < 2; ++index) {
    rules::SeededRandom rng(rules::SeededRandom::derive(options.seed, static_cast<std::uint64_t>(index)));
    rules::KernelMatchSetup setup = simMatchSetup(options, rng);
    setup.afterMove = [&boards](const rules::BoardState& board) { boards.push_back(board); };
    rules::playKernelMatch(setup);
  }
  return boards;
}

// What the match loop asks for every roll: the candidates and the bot's pick, for
// every seat and every face on each board.
void RollDecisionsOnPlayedBoards(benchmark::State& state) {
  const auto mode = static_cast<rules::RuleMode>(state.range(0));
  const std::vector<rules::BoardState> boards = playedBoards(mode);
  const rules::MoveContext context{mode, rules::captureNeededForHome(mode), true};
  long long decisionsPerPass = 0;
  for (const rules::BoardState& board : boards) decisionsPerPass += board.seatCount() * 6;
  long long decisions = 0;
  for (auto _ : state) {
    for (const rules::BoardState& board : boards)
      for (int seat = 0; seat < board.seatCount(); ++seat)
        for (int roll = 1; roll <= 6; ++roll) {
          const rules::MovePick pick =
              rules::pickMove(board, rules::findCandidates(board, seat, roll, context), roll, context);
          benchmark::DoNotOptimize(pick);
        }
    decisions += decisionsPerPass;
  }
  state.counters["decisions_per_second"] =
      benchmark::Counter(static_cast<double>(decisions), benchmark::Counter::kIsRate);
}
BENCHMARK(RollDecisionsOnPlayedBoards)
    ->Arg(static_cast<int>(rules::RuleMode::Classic))
    ->Arg(static_cast<int>(rules::RuleMode::Master))
    ->ArgName("mode");

void KernelMatchClassic4(benchmark::State& state) {
  SimOptions options;
  options.players = 4;
  options.dice = state.range(0) ? rules::BotDice::Script : rules::BotDice::Source;
  long long moves = 0;
  int index = 0;
  for (auto _ : state) {
    rules::SeededRandom rng(rules::SeededRandom::derive(options.seed, static_cast<std::uint64_t>(index++)));
    const rules::KernelMatchSetup setup = simMatchSetup(options, rng);
    const rules::KernelMatchResult r = rules::playKernelMatch(setup);
    moves += r.moves;
    benchmark::DoNotOptimize(r.rolls);
  }
  state.counters["matches_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["moves_per_second"] = benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate);
}
BENCHMARK(KernelMatchClassic4)->Arg(1)->Arg(0)->ArgName("script");

void SimulationClassic4(benchmark::State& state) {
  SimOptions options;
  options.players = 4;
  options.matches = 20000;
  options.jobs = static_cast<int>(state.range(0));
  long long matches = 0, moves = 0;
  for (auto _ : state) {
    const SimReport r = runSimulation(options);
    matches += r.matches;
    moves += r.moves;
  }
  state.counters["matches_per_second"] = benchmark::Counter(static_cast<double>(matches), benchmark::Counter::kIsRate);
  state.counters["moves_per_second"] = benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate);
}
BENCHMARK(SimulationClassic4)
    ->Arg(1)
    ->Arg(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))
    ->ArgName("jobs")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
