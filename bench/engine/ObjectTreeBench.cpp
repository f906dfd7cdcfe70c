// The per-frame cost of the engine itself: a tree of objects whose
// components all have update(), ticked at 1/60 s. Also the cost of hit
// testing and of rendering that tree headless.
#include <benchmark/benchmark.h>

#include "engine/Device.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/Renderer.h"

namespace {

using namespace ludo::engine;

struct Spinner : Component {
  float angle = 0;
  void update() override {
    angle += static_cast<float>(device().time().deltaTime()) * 90.0f;
    gameObject().setLocalRotation(angle);
  }
};

// `count` objects: 10 panels of (count/10 - 1) children each, every object
// with an Image and a Spinner.
void buildTree(int count) {
  const int panels = 10;
  const int perPanel = count / panels - 1;
  for (int p = 0; p < panels; ++p) {
    Object* panel = Object::create("Panel" + std::to_string(p));
    panel->setPosition({72.0f * p + 36, 640});
    panel->addComponent<Image>(Color::gray());
    panel->addComponent<Spinner>();
    for (int i = 0; i < perPanel; ++i) {
      Object* o = Object::create("Item", panel);
      o->setLocalPosition({0, static_cast<float>(i * 12 - 600)});
      o->setSize({20, 10});
      o->addComponent<Image>(Color::white());
      o->addComponent<Spinner>();
    }
  }
}

void BM_FrameOfObjectTreeWithUpdates(benchmark::State& state) {
  Device device;
  Device::Scope scope(device);
  buildTree(static_cast<int>(state.range(0)));
  device.tick(1.0 / 60);  // starts
  for (auto _ : state) device.tick(1.0 / 60);
  state.counters["objects"] = static_cast<double>(device.objectCount());
}
BENCHMARK(BM_FrameOfObjectTreeWithUpdates)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_HitTestOverObjectTree(benchmark::State& state) {
  Device device;
  Device::Scope scope(device);
  buildTree(1000);
  device.tick(1.0 / 60);
  for (auto _ : state) benchmark::DoNotOptimize(device.input().hitTest({400, 700}));
}
BENCHMARK(BM_HitTestOverObjectTree)->Unit(benchmark::kMicrosecond);

void BM_HeadlessFrameWithRendering(benchmark::State& state) {
  Device device;
  Device::Scope scope(device);
  device.setRenderer(Renderer::createSoftware(device.log()));
  buildTree(1000);
  device.tick(1.0 / 60);
  for (auto _ : state) device.tick(1.0 / 60);
}
BENCHMARK(BM_HeadlessFrameWithRendering)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
