// Speed of the rules kernel: whole all-bot matches on one thread, and the `ludo sim`
// run on one job and on every core.
#include <benchmark/benchmark.h>

#include <thread>

#include "app/sim/Simulation.h"

namespace {

using namespace ludo;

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
