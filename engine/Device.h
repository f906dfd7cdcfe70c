// One running app: its clock, scheduler, scenes, prefs, credentials, input,
// audio, random source, log, optional renderer, main-thread queue, its
// platform services (services()) and the storage for every per-app "static"
// of the game (statics<T>()). Two devices in one process share nothing, so a
// test can run four side by side. Everything in engine/ hangs off a Device; it
// depends on all of them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Audio.h"
#include "engine/CredentialStore.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/Renderer.h"
#include "engine/SceneManager.h"
#include "engine/Scheduler.h"
#include "engine/Time.h"

namespace ludo::platform {
class Services;
}

namespace ludo::engine {

class Component;

struct DeviceOptions {
  std::string name = "device";     // the logger's name
  std::filesystem::path dataDir;   // prefs and credentials; empty keeps them in memory
  std::filesystem::path cacheDir;  // throwaway files (shared screen captures); empty: a
                                   // private folder under the system's temp folder
  uint64_t seed = 1;               // Random's seed
  Time::ClockKind clock = Time::ClockKind::Virtual;
  AudioBackend audio = AudioBackend::Silent;
  LogOutput logOutput = LogOutput::CaptureOnly;
};

class Device {
 public:
  explicit Device(DeviceOptions options = {});
  // Destroys every object (onDestroy runs), saves prefs, then drops statics,
  // then the platform services.
  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  // The device whose frame is running on this thread, else the innermost
  // Scope's, else the first device made on this thread that still lives.
  static Device& current();
  static Device* currentOrNull();
  // Makes `device` current on this thread for the guard's lifetime.
  class Scope {
   public:
    explicit Scope(Device& device);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    Device* previous_;
  };

  // The device's own instance of T, default-constructed on first use and
  // destroyed with the device (in reverse order of creation). Each type is
  // known by the address of its own key variable, not by its typeid: a type
  // in an anonymous namespace gets a key per file, while some compilers give
  // two same-named ones in different files equal typeids.
  template <class T>
  T& statics() {
    const void* key = &staticsKey<T>;
    for (auto& entry : statics_)
      if (entry.key == key) return *static_cast<T*>(entry.object.get());
    auto* object = new T();
    statics_.push_back(
        Static{key, std::unique_ptr<void, void (*)(void*)>(object, [](void* p) { delete static_cast<T*>(p); })});
    return *object;
  }

  // The app's outside services (platform/services/Services.h), made on first
  // use; the app or the test harness fills them. Defined by the platform
  // library, which owns the type; the engine only destroys them.
  platform::Services& services();

  // Runs one frame that lasted `dt` unscaled seconds:
  // 1 time; 2 queued platform callbacks, then input; 3 start; 4 update;
  // 5 due calls, coroutines, tweens, animators; 6 scene load, destruction
  // sweep, prefs flush, render, end-of-frame waiters. A call from inside a
  // frame (a callback that ticks its own device) is refused and reported: a
  // frame within a frame would run starts, updates and the sweep out of order.
  void tick(double dt);

  MainThreadQueue& mainThread() { return mainThread_; }
  Time& time() { return time_; }
  Scheduler& scheduler() { return *scheduler_; }
  SceneManager& scenes() { return *scenes_; }
  Prefs& prefs() { return *prefs_; }
  CredentialStore& credentials() { return *credentials_; }
  Input& input() { return *input_; }
  Audio& audio() { return *audio_; }
  Random& random() { return random_; }
  Log& log() { return *log_; }
  Renderer* renderer() { return renderer_.get(); }  // null when nothing is drawn
  void setRenderer(std::unique_ptr<Renderer> renderer) { renderer_ = std::move(renderer); }
  const DeviceOptions& options() const { return options_; }
  // The app's cache folder, made (mode 0700) on first use; empty when it
  // cannot be made (logged). Without a configured folder it is a private
  // temp folder, removed with the device.
  std::filesystem::path cacheDir();

  // The whole screen as it looks now (call it after endOfFrame() to get the
  // finished frame). Without a renderer of its own the device draws the scene
  // once on a temporary 720x1280 software surface, so headless runs can
  // capture too. Empty when no surface can be made.
  Pixels captureScreen();

  // The app went to the background (true) or came back: onApplicationPause on
  // every active component, audio paused, prefs saved.
  void setApplicationPaused(bool paused);
  bool applicationPaused() const { return paused_; }
  // The game asks to quit; the App's loop ends after this frame.
  void requestQuit(int exitCode = 0);
  bool quitRequested() const { return quitRequested_; }
  int exitCode() const { return exitCode_; }
  // Device vibration: counted (and logged) on the desktop.
  void vibrate();
  int vibrations() const { return vibrations_; }

  // [SECTION] Engine only
  void componentAdded(Component* component);
  void objectSwept(const Object* object);
  size_t objectCount() const { return objectCount_; }
  void objectCreated() { ++objectCount_; }
  void objectDeleted() { --objectCount_; }

 private:
  // Never written; only its address counts. Not const, so that no linker
  // folds two keys into one.
  template <class T>
  static inline char staticsKey = 0;
  struct Static {
    const void* key;
    std::unique_ptr<void, void (*)(void*)> object;
  };
  using ServicesOwner = std::unique_ptr<platform::Services, void (*)(platform::Services*)>;
  void runStarts();
  void runUpdates();
  void sweepDestroyed();

  DeviceOptions options_;
  std::filesystem::path cacheDir_;  // made on first use
  std::unique_ptr<Log> log_;
  Time time_;
  Random random_;
  MainThreadQueue mainThread_;
  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<Prefs> prefs_;
  std::unique_ptr<CredentialStore> credentials_;
  std::unique_ptr<Audio> audio_;
  std::unique_ptr<Input> input_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<SceneManager> scenes_;
  std::vector<Static> statics_;
  ServicesOwner services_{nullptr, nullptr};
  std::vector<Component*> pendingStart_;
  std::vector<Component*> updateList_;
  size_t objectCount_ = 0;
  bool paused_ = false;
  bool inFrame_ = false;  // while tick() runs
  bool quitRequested_ = false;
  int exitCode_ = 0;
  int vibrations_ = 0;
};

}  // namespace ludo::engine
