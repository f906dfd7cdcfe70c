// Delayed and repeating calls, coroutines and value tweens of one Device,
// all driven by its Time. Components reach it through their helpers
// (invoke, startCoroutine, ...); every entry has an owner token so a
// destroyed component takes its calls with it. Cancelling only marks an
// entry; the scheduler sweeps it, so a callback may cancel itself safely.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Coroutine.h"
#include "engine/Easing.h"
#include "engine/Time.h"

namespace ludo::engine {

enum class TimeMode { Scaled, Unscaled };

// Identifies a delayed call or a tween. Zero means none.
struct TimerId {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const TimerId&) const = default;
};

enum class TweenLoop { Once, Restart, PingPong };

struct TweenSettings {
  double duration = 0.3;  // seconds per pass; 0 jumps to the end in the next step
  Ease ease = Ease::Linear;
  TimeMode timeMode = TimeMode::Scaled;
  double delay = 0;  // seconds before the first pass
  TweenLoop loop = TweenLoop::Once;
  int passes = 1;  // passes for Restart/PingPong; -1 repeats until cancelled
};

class Scheduler {
 public:
  explicit Scheduler(Time& time);
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // [SECTION] Delayed and repeating calls
  // Calls `fn` once `delay` seconds from now (0: in the next frame's step).
  TimerId invoke(const void* owner, std::string name, double delay, std::function<void()> fn,
                 TimeMode mode = TimeMode::Scaled);
  // Calls `fn` after `delay`, then every `rate` seconds (at least once per frame
  // when rate <= 0). A frame longer than `rate` makes the calls it covered.
  TimerId invokeRepeating(const void* owner, std::string name, double delay, double rate, std::function<void()> fn,
                          TimeMode mode = TimeMode::Scaled);
  void cancel(TimerId id);
  void cancelInvoke(const void* owner, const std::string& name);
  void cancelInvoke(const void* owner);  // every call of the owner
  bool isInvoking(const void* owner, const std::string& name) const;
  bool isInvoking(const void* owner) const;

  // [SECTION] Coroutines
  // Runs `routine` now up to its first wait, then resumes it as its waits end.
  CoroutineHandle startCoroutine(const void* owner, Coroutine routine);
  void stopCoroutine(CoroutineHandle handle);
  void stopAllCoroutines(const void* owner);
  bool isRunning(CoroutineHandle handle) const;
  size_t coroutineCount(const void* owner) const;

  // [SECTION] Tweens
  // Calls `apply` each scheduler step with eased progress 0..1; the last pass
  // ends with exactly 1 (0 for the back half of a ping-pong), then onComplete.
  TimerId tween(const void* owner, TweenSettings settings, std::function<void(float)> apply,
                std::function<void()> onComplete = {});
  // Convenience: tweens a number from `from` to `to`, ending exactly on `to`.
  TimerId tweenValue(const void* owner, float from, float to, TweenSettings settings, std::function<void(float)> apply,
                     std::function<void()> onComplete = {});
  void cancelTween(TimerId id);
  void cancelTweens(const void* owner);
  bool isTweening(const void* owner) const;

  // Drops everything the owner scheduled: calls, coroutines and tweens.
  void cancelAll(const void* owner);

  // Where failures inside calls and routines are reported (an exception that
  // escaped a callback); they never leave the scheduler.
  void setErrorSink(std::function<void(const std::string&)> sink) { errorSink_ = std::move(sink); }

  // [SECTION] Device only
  void runDue();                // frame step 5: due calls, coroutine waits, tweens
  void runEndOfFrame();         // frame step 6: end-of-frame waiters
  size_t pendingCount() const;  // entries not yet swept (for tests and benchmarks)

  // [SECTION] Used by the awaitables in Coroutine.h
  enum class WaitKind { Seconds, SecondsRealtime, NextFrame, EndOfFrame, Until };
  void suspend(Coroutine::Handle h, WaitKind kind, double seconds, std::function<bool()> until);

 private:
  struct Timer;
  struct Task;
  struct Wait;
  struct Tween;

  double now(TimeMode mode) const;
  double delta(TimeMode mode) const;
  void resume(uint64_t task, std::coroutine_handle<> h);
  void settle(uint64_t task);  // frees a task that finished or was stopped, unless it is running
  void report(const std::string& what);
  void runTimers();
  void runWaits();
  void runTweens();
  void sweep();

  Time& time_;
  uint64_t nextId_ = 1;
  std::map<uint64_t, Timer> timers_;
  std::map<uint64_t, Task> tasks_;
  std::vector<Wait> waits_;
  std::map<uint64_t, Tween> tweens_;
  std::function<void(const std::string&)> errorSink_;
  std::vector<uint64_t> running_;  // tasks being resumed, innermost last
};

}  // namespace ludo::engine
