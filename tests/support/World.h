// The test harness: N devices on one shared virtual clock, run in lockstep
// at a fixed frame time, with helpers to find objects, click, type and read
// captured log lines. Each device's services answer for the machine the
// tests run on: connectivity says "connected" and shares are recorded (a
// test installs other fakes in device(i).services()). Other areas add their
// own helpers in their own files. Depends on engine/ and platform/services.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Device.h"
#include "engine/FrameClock.h"
#include "engine/Object.h"

namespace ludo::test {

enum class Storage { Memory, TempDir };

struct WorldOptions {
  int devices = 1;
  uint64_t seed = 1;                  // device i gets seed + i
  Storage storage = Storage::Memory;  // TempDir: each device gets its own removed-at-end folder
  double step = engine::FrameClock::kDefaultStep;
  // Seconds since 1970 that every device's wall clock shows at the start;
  // unset: the real time when the world is made. Either way all devices agree.
  std::optional<double> wallClock;
};

class World {
 public:
  explicit World(WorldOptions options = {});
  explicit World(int devices) : World(WorldOptions{devices}) {}
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  engine::Device& device(size_t index = 0);
  size_t deviceCount() const { return devices_.size(); }
  // Runs `fn` with device `index` current (Object::create and friends go there).
  void on(size_t index, const std::function<void()>& fn);

  // [SECTION] Time
  void frame();  // one frame on every device, in index order
  void runFrames(int frames);
  void run(double seconds);  // whole frames until `seconds` more have passed
  // Frames until `predicate` holds or `maxSeconds` pass; true when it held.
  bool runUntil(const std::function<bool()>& predicate, double maxSeconds);
  double time() const { return elapsed_; }
  double step() const { return options_.step; }

  // [SECTION] Finding and poking
  engine::Object* find(std::string_view path, size_t index = 0);
  // Clicks the centre of the object at `path` and runs a frame. True when a
  // widget on that object (or one of its parents) took the click.
  bool click(std::string_view path, size_t index = 0);
  bool clickAt(engine::Vec2 point, size_t index = 0);
  // Focuses the InputField at `path` (when given), types `text` and runs a frame.
  void type(std::string_view text, std::string_view path = {}, size_t index = 0);
  void pressKey(engine::Key key, size_t index = 0);
  void pressBack(size_t index = 0) { pressKey(engine::Key::Back, index); }

  // [SECTION] Log
  std::vector<std::string> logLines(size_t index = 0);
  bool logContains(std::string_view text, size_t index = 0);

  // [SECTION] Storage
  const std::filesystem::path& dataDir(size_t index = 0) const { return dirs_.at(index); }
  // Destroys device `index` (prefs saved, objects destroyed) and makes a new
  // one on the same storage, as an app restart would.
  engine::Device& restart(size_t index = 0);

 private:
  engine::DeviceOptions optionsFor(size_t index) const;
  std::unique_ptr<engine::Device> makeDevice(size_t index) const;

  WorldOptions options_;
  std::vector<std::filesystem::path> dirs_;
  std::vector<std::unique_ptr<engine::Device>> devices_;
  double elapsed_ = 0;
  double wallClockAtStart_ = 0;
};

}  // namespace ludo::test
