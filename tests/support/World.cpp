/*
 * Runs several devices in one process and moves them through time together. Time passes in frame()
 * alone: the run helpers loop over it, and each input helper ends with one frame so that the
 * devices can react before it returns. Devices, folders and seeds are tied by index, which lets
 * restart replace a device while its folder stays.
 */
#include "tests/support/World.h"

#include <cstdlib>
#include <stdexcept>

#include "engine/InputField.h"
#include "engine/Selectable.h"
#include "platform/device/RecordingConnectivity.h"
#include "platform/device/RecordingShareSheet.h"
#include "platform/services/Services.h"

namespace ludo::test {

World::World(WorldOptions options) : options_(options) {
  for (int i = 0; i < options_.devices; ++i) {
    std::filesystem::path dir;
    if (options_.storage == Storage::TempDir) {
      // mkdtemp overwrites the six X's in place, so `pattern` holds the real folder name
      // afterwards.
      std::string pattern = (std::filesystem::temp_directory_path() / "ludo-test-XXXXXX").string();
      if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
      dir = pattern;
    }
    // Memory storage pushes an empty path, which keeps dirs_ aligned with the device indexes.
    dirs_.push_back(dir);
  }
  wallClockAtStart_ = options_.wallClock ? *options_.wallClock : engine::Time().wallClock();
  for (int i = 0; i < options_.devices; ++i) {
    devices_.push_back(makeDevice(static_cast<size_t>(i)));
    devices_.back()->time().setWallClock(wallClockAtStart_);
  }
}

World::~World() {
  // Devices go first, since they save their prefs as they are destroyed. The error code keeps a
  // failed removal from throwing out of the destructor.
  devices_.clear();
  for (auto& dir : dirs_) {
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
  }
}

engine::DeviceOptions World::optionsFor(size_t index) const {
  engine::DeviceOptions o;
  o.name = "device" + std::to_string(index);
  o.dataDir = dirs_.at(index);
  o.seed = options_.seed + index;
  return o;
}

// Shared by the constructor and restart, so a restarted device gets fresh recording services in
// place of fakes a test had installed.
std::unique_ptr<engine::Device> World::makeDevice(size_t index) const {
  auto device = std::make_unique<engine::Device>(optionsFor(index));
  // Whatever network and clipboard the machine running the tests has.
  auto& services = device->services();
  services.connectivity.emplace<platform::RecordingConnectivity>();
  services.shareSheet.emplace<platform::RecordingShareSheet>();
  return device;
}

engine::Device& World::device(size_t index) { return *devices_.at(index); }

void World::on(size_t index, const std::function<void()>& fn) {
  engine::Device::Scope scope(device(index));
  fn();
}

void World::frame() {
  for (auto& d : devices_) d->tick(options_.step);
  elapsed_ += options_.step;
}

void World::runFrames(int frames) {
  for (int i = 0; i < frames; ++i) frame();
}

void World::run(double seconds) {
  // Whole frames; the small slack keeps 1.0 s from becoming 61 frames.
  const double target = elapsed_ + seconds - 1e-9;
  while (elapsed_ < target) frame();
}

bool World::runUntil(const std::function<bool()>& predicate, double maxSeconds) {
  const double limit = elapsed_ + maxSeconds;
  // The predicate is checked before the limit, so a condition met by the last frame still counts.
  // With a step of 0.5 and a limit of 1, it is checked at 0, 0.5 and 1.0.
  while (!predicate()) {
    if (elapsed_ >= limit) return false;
    frame();
  }
  return true;
}

engine::Object* World::find(std::string_view path, size_t index) {
  engine::Device::Scope scope(device(index));
  return engine::Object::find(path);
}

bool World::clickAt(engine::Vec2 point, size_t index) {
  auto& input = device(index).input();
  const uint64_t before = input.clickCount();
  input.click(point);
  frame();
  return input.clickCount() > before;
}

bool World::click(std::string_view path, size_t index) {
  engine::Object* target = find(path, index);
  if (!target) return false;
  auto& input = device(index).input();
  // Whatever is on top at the centre gets the click; it only counts as a
  // click on `path` when the widget that takes it is the target or holds it.
  bool onTarget = false;
  {
    // Tested before the click, whose handlers may change the scene. The walk goes upwards from the
    // target: a label inside a button counts, a button lying over a panel does not.
    engine::Device::Scope scope(device(index));
    if (engine::Selectable* hit = input.hitTest(target->position()))
      for (engine::Object* o = target; o; o = o->parent())
        if (&hit->gameObject() == o) onTarget = true;
  }
  const uint64_t before = input.clickCount();
  input.clickOn(*target);
  frame();
  return onTarget && input.clickCount() > before;
}

void World::type(std::string_view text, std::string_view path, size_t index) {
  if (!path.empty())
    if (engine::Object* o = find(path, index))
      if (auto* field = o->getComponent<engine::InputField>()) field->activateInputField();
  device(index).input().typeText(std::string(text));
  frame();
}

void World::pressKey(engine::Key key, size_t index) {
  device(index).input().keyDown(key);
  frame();
}

std::vector<std::string> World::logLines(size_t index) { return device(index).log().lines(); }

bool World::logContains(std::string_view text, size_t index) { return device(index).log().contains(text); }

engine::Device& World::restart(size_t index) {
  // Destroyed before its successor is built, so the prefs are saved when the new device opens the
  // same folder. References to the old device end here.
  devices_.at(index).reset();
  devices_.at(index) = makeDevice(index);
  // The restarted app wakes up at the world's present time.
  devices_.at(index)->time().setWallClock(wallClockAtStart_ + elapsed_);
  return *devices_.at(index);
}

}  // namespace ludo::test
