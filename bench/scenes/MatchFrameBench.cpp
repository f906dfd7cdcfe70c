// Speed of the match screen: milliseconds per rendered frame of a 4-seat
// match in a real window (run under xvfb-run -a; software rendering is fine),
// with the draw calls a frame makes, and how many game seconds a headless
// 4-seat offline match plays per wall second.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "app/Autoplayer.h"
#include "app/MatchOptions.h"
#include "engine/Device.h"
#include "engine/Object.h"
#include "engine/Renderer.h"
#include "match/GameGUIController.h"
#include "scenes/DrawStats.h"
#include "scenes/GameSceneBuilder.h"
#include "scenes/GameSceneLayout.h"

namespace {

using ludo::engine::Device;

constexpr double kFrame = 1.0 / 60;

// A 4-seat offline match whose local seat plays by itself, on a virtual clock.
struct AutoplayMatch {
  explicit AutoplayMatch(Device& device) {
    ludo::scenes::GameSceneBuilder::registerOn(device, [](ludo::scenes::GameSceneLayout& layout) {
      layout.root->addComponent<ludo::Autoplayer>(ludo::Autoplayer::Mode::Autoplay, layout.finishLeaveButton);
    });
    ludo::MatchOptions options;
    options.offlineBots = 3;
    options.prepareSession(device);
    device.scenes().loadScene(ludo::scenes::GameSceneBuilder::kSceneName);
  }
};

bool resultShown() {
  ludo::engine::Object* gui = ludo::engine::Object::find("GameGui");
  auto* flow = gui ? gui->getComponent<ludo::GameGUIController>() : nullptr;
  return flow && flow->FinishWindowActive;
}

void BM_FourSeatMatchFrameInWindow(benchmark::State& state) {
  Device device({.name = "bench", .seed = 5});
  Device::Scope scope(device);
  auto window = ludo::engine::Renderer::createWindow(device.log(), "Ludo", 405, 720);
  if (!window) {
    state.SkipWithError("no window could be opened: run under xvfb-run -a");
    return;
  }
  device.setRenderer(std::move(window));
  AutoplayMatch match(device);
  for (int i = 0; i < 60; ++i) device.tick(kFrame);  // build the scene, upload textures

  std::vector<double> frameMs;
  double drawCalls = 0;
  for (auto _ : state) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {}
    const auto start = std::chrono::steady_clock::now();
    device.tick(kFrame);
    frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    drawCalls += ludo::scenes::DrawStats::of(device.scenes()).drawCalls();
  }
  std::sort(frameMs.begin(), frameMs.end());
  state.counters["median_ms"] = frameMs[frameMs.size() / 2];
  state.counters["p99_ms"] = frameMs[std::min(frameMs.size() - 1, frameMs.size() * 99 / 100)];
  state.counters["draw_calls"] = drawCalls / static_cast<double>(frameMs.size());
}
// 3600 frames: a minute of play at 60 frames a second.
BENCHMARK(BM_FourSeatMatchFrameInWindow)->Iterations(3600)->Unit(benchmark::kMillisecond);

void BM_HeadlessFourSeatMatchGameSecondsPerWallSecond(benchmark::State& state) {
  double gameSeconds = 0, wallSeconds = 0;
  for (auto _ : state) {
    Device device({.name = "bench", .seed = static_cast<uint64_t>(state.iterations() + 1)});
    Device::Scope scope(device);
    AutoplayMatch match(device);
    const auto start = std::chrono::steady_clock::now();
    while (!resultShown() && device.time().time() < 4 * 3600) device.tick(kFrame);
    wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    gameSeconds += device.time().time();
  }
  state.counters["game_s_per_wall_s"] = gameSeconds / wallSeconds;
  state.counters["game_s_per_match"] = gameSeconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HeadlessFourSeatMatchGameSecondsPerWallSecond)->Iterations(5)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
