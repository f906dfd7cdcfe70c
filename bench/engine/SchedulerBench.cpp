// The per-frame cost of many timed routines: coroutines resumed every frame,
// repeating calls, and tweens in flight.
#include <benchmark/benchmark.h>

#include "engine/Coroutine.h"
#include "engine/Device.h"

namespace {

using namespace ludo::engine;

// Loops without end, suspending once per frame, so the number of live coroutines stays constant
// during the measurement. The counter is held by reference and belongs to the caller.
Coroutine everyFrame(int& counter) {
  for (;;) {
    ++counter;
    co_await nextFrame();
  }
}

void BM_FrameWithCoroutinesResumedEachFrame(benchmark::State& state) {
  Device device;
  int counter = 0;
  for (int i = 0; i < state.range(0); ++i) device.scheduler().startCoroutine(nullptr, everyFrame(counter));
  // Only the ticks are timed; starting the coroutines happens before the loop.
  for (auto _ : state) device.tick(1.0 / 60);
  benchmark::DoNotOptimize(counter);
}
BENCHMARK(BM_FrameWithCoroutinesResumedEachFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithRepeatingCalls(benchmark::State& state) {
  Device device;
  int counter = 0;
  // An interval of 0.05 s is three ticks of 1/60 s, so each call is due on roughly every third
  // frame.
  for (int i = 0; i < state.range(0); ++i)
    device.scheduler().invokeRepeating(nullptr, "poll", 0, 0.05, [&counter] { ++counter; });
  for (auto _ : state) device.tick(1.0 / 60);
  benchmark::DoNotOptimize(counter);
}
BENCHMARK(BM_FrameWithRepeatingCalls)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithTweens(benchmark::State& state) {
  Device device;
  float sink = 0;
  // A pass of 1.0 s spans 60 ticks, and Restart begins it anew.
  for (int i = 0; i < state.range(0); ++i)
    device.scheduler().tween(
        nullptr, TweenSettings{.duration = 1.0, .ease = Ease::OutCubic, .loop = TweenLoop::Restart, .passes = -1},
        [&sink](float t) { sink += t; });
  for (auto _ : state) device.tick(1.0 / 60);
  // Keeps the compiler from dropping the sum as unused.
  benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_FrameWithTweens)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
