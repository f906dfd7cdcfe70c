// Speed of the whole match screen: a headless offline match of the local seat (on
// autoplay) against three bots, from the first roll to the result window, at the
// normal frame length. Reported as game seconds per wall-clock second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "app/App.h"
#include "app/MatchOptions.h"
#include "app/MatchRun.h"

namespace {

using namespace ludo;

void FullStackOfflineMatch4(benchmark::State& state) {
  double gameSeconds = 0;
  double frames = 0;
  std::uint64_t seed = 1;
  for (auto _ : state) {
    AppOptions app;
    app.headless = true;
    app.seed = seed++;
    app.speed = static_cast<double>(state.range(0));
    app.runSeconds = 20000;
    app.dataDir = std::filesystem::temp_directory_path() / "ludo-bench-stack";
    MatchOptions match;
    match.offlineBots = 3;
    match.autoplay = true;
    match.untilResult = true;
    App ludo(app);
    MatchRun run(ludo, match);
    (void)run.run();
    gameSeconds += ludo.device().time().time();
    frames += static_cast<double>(ludo.device().time().frameCount());
  }
  state.counters["game_seconds_per_second"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
  state.counters["frames_per_second"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  state.counters["game_seconds_per_match"] = gameSeconds / static_cast<double>(state.iterations());
}
BENCHMARK(FullStackOfflineMatch4)->Arg(1)->ArgName("speed")->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
