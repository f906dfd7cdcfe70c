#include "engine/Device.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <system_error>

#include <unistd.h>

#include "base/Check.h"
#include "engine/Component.h"
#include "engine/Object.h"

namespace ludo::engine {

namespace {
// The only per-thread state of the engine: which device is current. Devices
// themselves share nothing.
thread_local Device* tlsCurrent = nullptr;
thread_local std::vector<Device*> tlsLive;

std::string describeCurrent() {
  try {
    throw;
  } catch (const std::exception& e) { return e.what(); } catch (...) {
    return "unknown exception";
  }
}
}  // namespace

// [SECTION] Current device

Device* Device::currentOrNull() {
  if (tlsCurrent) return tlsCurrent;
  return tlsLive.empty() ? nullptr : tlsLive.front();
}

Device& Device::current() {
  Device* device = currentOrNull();
  if (!device) {
    std::fprintf(stderr,
                 "engine: no current Device on this thread; create a Device (or hold a Device::Scope) "
                 "before making objects\n");
    std::abort();
  }
  return *device;
}

Device::Scope::Scope(Device& device) : previous_(tlsCurrent) { tlsCurrent = &device; }
Device::Scope::~Scope() { tlsCurrent = previous_; }

// [SECTION] Cache folder

std::filesystem::path Device::cacheDir() {
  if (!cacheDir_.empty()) return cacheDir_;
  namespace fs = std::filesystem;
  std::error_code error;
  if (!options_.cacheDir.empty()) {
    fs::create_directories(options_.cacheDir, error);
    if (!error) fs::permissions(options_.cacheDir, fs::perms::owner_all, fs::perm_options::replace, error);
    if (!error) cacheDir_ = options_.cacheDir;
  } else {
    // Nobody else on the machine may read what the player captures, so no
    // shared fixed name under the temp folder: a fresh private folder.
    std::string pattern = (fs::temp_directory_path(error) / "ludo-cache-XXXXXX").string();
    if (!error && mkdtemp(pattern.data()) != nullptr)
      cacheDir_ = pattern;
    else if (!error)
      error = std::error_code(errno, std::generic_category());
  }
  if (cacheDir_.empty()) log_->error("the cache folder cannot be made: " + error.message());
  return cacheDir_;
}

// [SECTION] Construction and teardown

Device::Device(DeviceOptions options)
    : options_(std::move(options)),
      log_(std::make_unique<Log>(options_.name, options_.logOutput)),
      random_(options_.seed) {
  tlsLive.push_back(this);
  Scope scope(*this);
  time_.setClockKind(options_.clock);
  scheduler_ = std::make_unique<Scheduler>(time_);
  scheduler_->setErrorSink([this](const std::string& what) { log_->error(what); });
  prefs_ = std::make_unique<Prefs>(options_.dataDir, *log_);
  credentials_ = std::make_unique<CredentialStore>(options_.dataDir, *log_);
  audio_ = std::make_unique<Audio>(options_.audio, time_, *log_);
  input_ = std::make_unique<Input>(*this);
  scenes_ = std::make_unique<SceneManager>(*this);
}

Device::~Device() {
  {
    Scope scope(*this);
    scenes_->destroyAll();
    if (prefs_->save() == SaveResult::Failed) log_->error("Preferences could not be saved at shutdown");
    while (!statics_.empty()) {
      auto last = std::move(statics_.back());
      statics_.pop_back();
    }
    services_.reset();
  }
  // A private temp folder made for this device goes with it; a configured
  // cache folder belongs to the player and stays.
  if (options_.cacheDir.empty() && !cacheDir_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(cacheDir_, ignored);
  }
  std::erase(tlsLive, this);
  if (tlsCurrent == this) tlsCurrent = nullptr;
}

// [SECTION] The frame

void Device::tick(double dt) {
  if (!LUDO_CHECKED(!inFrame_, "Device::tick was called inside a frame; run frames only from the main loop")) return;
  inFrame_ = true;
  struct FrameEnd {
    bool& inFrame;
    ~FrameEnd() { inFrame = false; }
  } frameEnd{inFrame_};
  Scope scope(*this);
  // 1. Time.
  time_.advance(dt);
  // 2. Platform callbacks queued by other threads, then input.
  mainThread_.drain([this](std::exception_ptr error) {
    try {
      std::rethrow_exception(error);
    } catch (...) { log_->error("main-thread task failed: " + describeCurrent()); }
  });
  input_->dispatch();
  // 3. and 4.
  runStarts();
  runUpdates();
  // 5. Due calls, coroutines, tweens, animators.
  scheduler_->runDue();
  // 6. End of frame.
  scenes_->runPendingLoad();
  sweepDestroyed();
  (void)prefs_->autosave();  // a failure is logged by Prefs
  if (renderer_) renderer_->render(*scenes_);
  scheduler_->runEndOfFrame();
}

void Device::componentAdded(Component* component) { pendingStart_.push_back(component); }

void Device::runStarts() {
  std::vector<Component*> batch;
  batch.swap(pendingStart_);
  for (size_t i = 0; i < batch.size(); ++i) {
    Component* c = batch[i];
    if (c->destroyed_ || c->started_) continue;
    // A disabled or inactive component starts when it first becomes active.
    if (!c->enabledCalled_) {
      pendingStart_.push_back(c);
      continue;
    }
    c->started_ = true;
    try {
      c->start();
    } catch (...) {
      log_->error("start of a component on '" + c->gameObject().name() + "' failed: " + describeCurrent());
    }
  }
}

void Device::runUpdates() {
  updateList_.clear();
  // Drawing order: what the player sees on top also thinks last.
  auto collect = [this](auto& self, Object& node) -> void {
    if (!node.activeSelf()) return;
    for (auto& c : node.components())
      if (c->started_ && c->enabledCalled_) updateList_.push_back(c.get());
    for (auto& child : node.children()) self(self, *child);
  };
  for (Object* root : scenes_->rootsInDrawingOrder()) collect(collect, *root);
  // Objects are only swept at the end of the frame, so these pointers hold;
  // a component disabled by an earlier update this frame is skipped.
  for (size_t i = 0; i < updateList_.size(); ++i) {
    Component* c = updateList_[i];
    if (!c->enabledCalled_ || c->destroyed_) continue;
    try {
      c->update();
    } catch (...) {
      log_->error("update of a component on '" + c->gameObject().name() + "' failed: " + describeCurrent());
    }
  }
}

void Device::sweepDestroyed() {
  // onDestroy handlers may mark more objects; a few rounds settle it.
  for (int round = 0; round < 8; ++round) {
    std::vector<Object*> doomed;
    auto collect = [&doomed](auto& self, Object& node) -> void {
      if (node.markedForDestroy()) {
        doomed.push_back(&node);
        return;
      }
      for (auto& child : node.children()) self(self, *child);
    };
    for (auto& root : scenes_->roots()) collect(collect, *root);
    if (doomed.empty()) return;
    for (Object* o : doomed) o->runOnDestroy();
    for (Object* o : doomed) o->detach().reset();
  }
}

void Device::objectSwept(const Object* object) {
  std::erase_if(pendingStart_, [object](Component* c) { return &c->gameObject() == object; });
  input_->forget(object);
}

// [SECTION] Application state

void Device::setApplicationPaused(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  Scope scope(*this);
  std::vector<Component*> all;
  auto collect = [&all](auto& self, Object& node) -> void {
    if (!node.activeSelf()) return;
    for (auto& c : node.components())
      if (c->enabledCalled_) all.push_back(c.get());
    for (auto& child : node.children()) self(self, *child);
  };
  for (Object* root : scenes_->rootsInDrawingOrder()) collect(collect, *root);
  for (Component* c : all) {
    if (c->destroyed_) continue;
    try {
      c->onApplicationPause(paused);
    } catch (...) { log_->error("onApplicationPause failed: " + describeCurrent()); }
  }
  audio_->setPaused(paused);
  if (paused && prefs_->save() == SaveResult::Failed) log_->error("Preferences could not be saved on pause");
}

Pixels Device::captureScreen() {
  if (renderer_) return renderer_->capture();
  Scope scope(*this);
  auto temporary = Renderer::createSoftware(*log_);
  if (!temporary) return {};
  temporary->render(*scenes_);
  return temporary->capture();
}

void Device::requestQuit(int exitCode) {
  quitRequested_ = true;
  exitCode_ = exitCode;
}

void Device::vibrate() {
  ++vibrations_;
  log_->info("Vibrate");
}

}  // namespace ludo::engine
