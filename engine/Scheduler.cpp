/*
 * Runs delayed calls, coroutines and tweens against the clocks of time_, with ids drawn from one
 * counter. runDue() handles timers, then waits, then tweens, and finally sweeps; runEndOfFrame()
 * resumes end-of-frame waiters and frees stopped coroutines. Callbacks may add or cancel work
 * during a pass, so the passes work from a snapshot and check each entry again before using it.
 * Cancelling a timer or tween just marks it until sweep().
 */
#include "engine/Scheduler.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace ludo::engine {

namespace {
// Frame times are sums of 1/60 s steps; a wait of exactly 1 s must not slip
// a frame because 60 such steps add up to 0.9999999999999996.
constexpr double kEpsilon = 1e-7;

// Rethrowing is the way to reach the type and message behind an exception_ptr.
std::string describe(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) { return e.what(); } catch (...) {
    return "unknown exception";
  }
}
}  // namespace

// `owner` serves as an identity to compare, and `due` is a time on the clock that `mode` selects.
struct Scheduler::Timer {
  const void* owner;
  std::string name;
  double due;
  double rate;  // < 0: once
  TimeMode mode;
  std::function<void()> fn;
  bool cancelled = false;
};

// Owns the coroutine frame behind `root`, which settle() or the scheduler's destructor must
// destroy.
struct Scheduler::Task {
  const void* owner;
  Coroutine::Handle root;
  bool cancelled = false;
};

// `handle` is the frame to resume and is not owned; `task` is the id that leads to the owning
// entry in tasks_.
struct Scheduler::Wait {
  uint64_t task;
  std::coroutine_handle<> handle;
  WaitKind kind;
  double due;
  std::function<bool()> until;
  int64_t frame;  // the frame it was queued in
};

struct Scheduler::Tween {
  const void* owner;
  TweenSettings settings;
  std::function<void(float)> apply;
  std::function<void()> onComplete;
  int64_t frame;  // created in this frame: first step in the next one
  double elapsed = 0;
  bool cancelled = false;
};

Scheduler::Scheduler(Time& time) : time_(time) {}

// Coroutine handles do not free their frames, so routines still suspended are destroyed here.
Scheduler::~Scheduler() {
  for (auto& [id, task] : tasks_)
    if (task.root) task.root.destroy();
}

double Scheduler::now(TimeMode mode) const { return mode == TimeMode::Scaled ? time_.time() : time_.unscaledTime(); }
double Scheduler::delta(TimeMode mode) const {
  return mode == TimeMode::Scaled ? time_.deltaTime() : time_.unscaledDeltaTime();
}

void Scheduler::report(const std::string& what) {
  if (errorSink_) errorSink_(what);
}

// [SECTION] Delayed and repeating calls

TimerId Scheduler::invoke(const void* owner, std::string name, double delay, std::function<void()> fn, TimeMode mode) {
  const uint64_t id = nextId_++;
  // The rate of -1 marks a single call. A negative delay counts as zero.
  timers_.emplace(id, Timer{owner, std::move(name), now(mode) + std::max(0.0, delay), -1, mode, std::move(fn)});
  return TimerId{id};
}

TimerId Scheduler::invokeRepeating(const void* owner, std::string name, double delay, double rate,
                                   std::function<void()> fn, TimeMode mode) {
  // A negative rate is raised to 0 so that it cannot be taken for the mark of a single call; 0
  // means one call per pass.
  const uint64_t id = nextId_++;
  timers_.emplace(
      id, Timer{owner, std::move(name), now(mode) + std::max(0.0, delay), std::max(0.0, rate), mode, std::move(fn)});
  return TimerId{id};
}

void Scheduler::cancel(TimerId id) {
  if (auto it = timers_.find(id.id); it != timers_.end()) it->second.cancelled = true;
}

void Scheduler::cancelInvoke(const void* owner, const std::string& name) {
  for (auto& [id, t] : timers_)
    if (t.owner == owner && t.name == name) t.cancelled = true;
}

void Scheduler::cancelInvoke(const void* owner) {
  for (auto& [id, t] : timers_)
    if (t.owner == owner) t.cancelled = true;
}

bool Scheduler::isInvoking(const void* owner, const std::string& name) const {
  return std::any_of(timers_.begin(), timers_.end(), [&](const auto& entry) {
    return !entry.second.cancelled && entry.second.owner == owner && entry.second.name == name;
  });
}

bool Scheduler::isInvoking(const void* owner) const {
  return std::any_of(timers_.begin(), timers_.end(),
                     [&](const auto& entry) { return !entry.second.cancelled && entry.second.owner == owner; });
}

void Scheduler::runTimers() {
  // Ids are collected first, so a timer added by a callback waits for the next pass.
  std::vector<uint64_t> due;
  for (auto& [id, t] : timers_)
    if (!t.cancelled && t.due <= now(t.mode) + kEpsilon) due.push_back(id);
  for (uint64_t id : due) {
    // A long frame owes a repeating call every period it covered; the cap
    // keeps a tiny period from stalling the frame.
    for (int calls = 0; calls < 1000; ++calls) {
      auto it = timers_.find(id);
      if (it == timers_.end() || it->second.cancelled) break;
      Timer& t = it->second;
      if (t.due > now(t.mode) + kEpsilon) break;
      const bool once = t.rate < 0;
      // The entry is updated before the call, so a single call no longer counts as invoking inside
      // its own callback. A repeating one advances from its due time, not from now, which avoids
      // drift: due 1.0, rate 0.5 and now 2.1 give calls for 1.0, 1.5 and 2.0 and leave 2.5. A rate
      // of 0 moves just past the tolerance, which ends this pass.
      if (once)
        t.cancelled = true;
      else
        t.due = t.rate > 0 ? t.due + t.rate : now(t.mode) + kEpsilon * 2;
      auto fn = t.fn;  // the callback may cancel its own timer
      try {
        fn();
      } catch (...) {
        report("delayed call '" + timers_.at(id).name + "' failed: " + describe(std::current_exception()));
      }
      // The lookup holds because cancelling leaves the entry in place and sweep() comes after this
      // pass.
      if (once || timers_.at(id).rate <= 0) break;
    }
  }
}

// [SECTION] Coroutines

CoroutineHandle Scheduler::startCoroutine(const void* owner, Coroutine routine) {
  // Takes over the frame; an empty routine yields an empty handle.
  Coroutine::Handle h = routine.release();
  if (!h) return {};
  const uint64_t id = nextId_++;
  // Set before the first resume, because suspend() reads the task id from the promise.
  h.promise().scheduler = this;
  h.promise().task = id;
  tasks_.emplace(id, Task{owner, h});
  // Runs the routine at once up to its first wait, so it may already be finished when the handle
  // is returned.
  resume(id, h);
  return CoroutineHandle{id};
}

// A routine that stops itself is still executing, so settle() leaves it alone here and resume()
// frees it once it suspends.
void Scheduler::stopCoroutine(CoroutineHandle handle) {
  if (auto it = tasks_.find(handle.id); it != tasks_.end()) {
    it->second.cancelled = true;
    settle(handle.id);
  }
}

void Scheduler::stopAllCoroutines(const void* owner) {
  // Collected first because stopping a routine can erase it from tasks_.
  std::vector<uint64_t> ids;
  for (auto& [id, task] : tasks_)
    if (task.owner == owner) ids.push_back(id);
  for (uint64_t id : ids) stopCoroutine(CoroutineHandle{id});
}

bool Scheduler::isRunning(CoroutineHandle handle) const {
  auto it = tasks_.find(handle.id);
  return it != tasks_.end() && !it->second.cancelled;
}

size_t Scheduler::coroutineCount(const void* owner) const {
  return static_cast<size_t>(std::count_if(tasks_.begin(), tasks_.end(), [&](const auto& entry) {
    return entry.second.owner == owner && !entry.second.cancelled;
  }));
}

// `seconds` matters for the two timed kinds alone, and negative values count as zero. The frame
// number keeps runWaits() from resuming the routine in the frame where it suspended.
void Scheduler::suspend(Coroutine::Handle h, WaitKind kind, double seconds, std::function<bool()> until) {
  const uint64_t task = h.promise().task;
  double due = 0;
  if (kind == WaitKind::Seconds) due = now(TimeMode::Scaled) + std::max(0.0, seconds);
  if (kind == WaitKind::SecondsRealtime) due = now(TimeMode::Unscaled) + std::max(0.0, seconds);
  waits_.push_back(Wait{task, h, kind, due, std::move(until), time_.frameCount()});
}

void Scheduler::resume(uint64_t task, std::coroutine_handle<> h) {
  auto it = tasks_.find(task);
  if (it == tasks_.end() || it->second.cancelled) return;
  // A stack, since a running routine can start another. The iterator is not used after the resume,
  // as the routine may have changed tasks_.
  running_.push_back(task);
  h.resume();
  running_.pop_back();
  settle(task);
}

// Frees a routine that has finished or was cancelled. One that is on the running stack is left
// alone, because destroying an executing frame is undefined behaviour.
void Scheduler::settle(uint64_t task) {
  if (std::find(running_.begin(), running_.end(), task) != running_.end()) return;
  auto it = tasks_.find(task);
  if (it == tasks_.end()) return;
  Task& t = it->second;
  const bool finished = t.root.done();
  if (!finished && !t.cancelled) return;
  // The error lives in the promise, so it must be read before the frame is destroyed.
  if (finished && t.root.promise().error) report("coroutine failed: " + describe(t.root.promise().error));
  // Destroying the top frame destroys the frames of the children it awaits.
  t.root.destroy();
  tasks_.erase(it);
  // The remaining waits hold handles into the destroyed frame and must go with it.
  std::erase_if(waits_, [task](const Wait& w) { return w.task == task; });
}

void Scheduler::runWaits() {
  const int64_t frame = time_.frameCount();
  // One pass splits the waits; erasing from the middle would make a frame
  // with many routines quadratic.
  std::vector<Wait> all;
  all.swap(waits_);
  // If one resumed routine stops another in this list, that task is gone from tasks_ and resume()
  // skips its stale handle.
  std::vector<Wait> ready;
  for (auto& w : all) {
    bool go = false;
    // Even a wait of zero seconds takes until the next frame.
    if (w.frame < frame) {
      switch (w.kind) {
        case WaitKind::Seconds: go = w.due <= now(TimeMode::Scaled) + kEpsilon; break;
        case WaitKind::SecondsRealtime: go = w.due <= now(TimeMode::Unscaled) + kEpsilon; break;
        case WaitKind::NextFrame: go = true; break;
        // Left in the queue for runEndOfFrame().
        case WaitKind::EndOfFrame: go = false; break;
        case WaitKind::Until: {
          try {
            go = w.until();
          } catch (...) {
            report("waitUntil condition failed: " + describe(std::current_exception()));
            // Merely marked: the wait stays queued, and runEndOfFrame() settles the task and
            // removes both.
            if (auto t = tasks_.find(w.task); t != tasks_.end()) t->second.cancelled = true;
          }
          break;
        }
      }
    }
    (go ? ready : waits_).push_back(std::move(w));
  }
  // Routines resumed here queue their next waits behind the ones kept.
  for (auto& w : ready) resume(w.task, w.handle);
}

void Scheduler::runEndOfFrame() {
  const int64_t frame = time_.frameCount();
  std::vector<Wait> all;
  all.swap(waits_);
  std::vector<Wait> ready;
  // Unlike in runWaits(), a wait queued earlier in this same frame is already eligible.
  for (auto& w : all) (w.kind == WaitKind::EndOfFrame && w.frame <= frame ? ready : waits_).push_back(std::move(w));
  // Waiters queued while these run wait for the end of the next frame.
  // (Every end-of-frame wait still queued from this frame is such a newcomer.)
  for (auto& w : ready) resume(w.task, w.handle);
  for (auto& w : waits_)
    if (w.kind == WaitKind::EndOfFrame && w.frame == frame) w.frame = frame + 1;
  // Catches routines that were marked but not yet freed. The ids are copied because settle()
  // erases from tasks_.
  std::vector<uint64_t> stopped;
  for (auto& [id, task] : tasks_)
    if (task.cancelled) stopped.push_back(id);
  for (uint64_t id : stopped) settle(id);
}

// [SECTION] Tweens

TimerId Scheduler::tween(const void* owner, TweenSettings settings, std::function<void(float)> apply,
                         std::function<void()> onComplete) {
  const uint64_t id = nextId_++;
  tweens_.emplace(id, Tween{owner, settings, std::move(apply), std::move(onComplete), time_.frameCount()});
  return TimerId{id};
}

TimerId Scheduler::tweenValue(const void* owner, float from, float to, TweenSettings settings,
                              std::function<void(float)> apply, std::function<void()> onComplete) {
  return tween(
      owner, settings,
      [from, to, apply = std::move(apply)](float t) {
        // The ends are passed as given: from + (to - from) * 1 is not always `to` in floats.
        apply(t >= 1 ? to : t <= 0 ? from : from + (to - from) * t);
      },
      std::move(onComplete));
}

void Scheduler::cancelTween(TimerId id) {
  if (auto it = tweens_.find(id.id); it != tweens_.end()) it->second.cancelled = true;
}

void Scheduler::cancelTweens(const void* owner) {
  for (auto& [id, t] : tweens_)
    if (t.owner == owner) t.cancelled = true;
}

bool Scheduler::isTweening(const void* owner) const {
  return std::any_of(tweens_.begin(), tweens_.end(),
                     [&](const auto& entry) { return !entry.second.cancelled && entry.second.owner == owner; });
}

void Scheduler::runTweens() {
  const int64_t frame = time_.frameCount();
  std::vector<uint64_t> live;
  for (auto& [id, t] : tweens_)
    if (!t.cancelled && t.frame < frame) live.push_back(id);
  for (uint64_t id : live) {
    auto it = tweens_.find(id);
    if (it == tweens_.end() || it->second.cancelled) continue;
    Tween& t = it->second;
    t.elapsed += delta(t.settings.timeMode);
    // `elapsed` includes the delay, and `apply` is not called at all until the delay is over.
    if (t.elapsed - t.settings.delay < -kEpsilon) continue;
    const double active = std::max(0.0, t.elapsed - t.settings.delay);
    // Without a duration the progress is infinite, so a tween with a finite number of passes
    // completes in its first step after the delay.
    const double progress = t.settings.duration > 0 ? active / t.settings.duration : HUGE_VAL;
    // A single tween ignores `passes`; for the looping kinds a negative count means endless.
    const int passes = t.settings.loop == TweenLoop::Once ? 1 : t.settings.passes;
    const bool done = passes >= 0 && progress + kEpsilon >= passes;
    float value;
    if (done) {
      // The final value bypasses the easing and is exact. An even number of ping-pong passes ends
      // back at the start, hence 0.
      value = (t.settings.loop == TweenLoop::PingPong && passes % 2 == 0) ? 0.0f : 1.0f;
    } else {
      // Ping-pong progress of 1.25 is pass 1 with 0.25 done; odd passes run backwards, so 0.75 is
      // eased.
      const double pass = std::floor(progress);
      const auto within = static_cast<float>(progress - pass);
      const bool backwards = t.settings.loop == TweenLoop::PingPong && static_cast<int64_t>(pass) % 2 == 1;
      value = ease(t.settings.ease, backwards ? 1 - within : within);
    }
    // Marked before the callbacks, so isTweening() no longer counts this tween inside them.
    if (done) t.cancelled = true;
    auto apply = t.apply;
    auto onComplete = done ? t.onComplete : std::function<void()>{};
    // If `apply` throws, `onComplete` is skipped; a tween that was not done carries on in the next
    // frame.
    try {
      if (apply) apply(value);
      if (onComplete) onComplete();
    } catch (...) { report("tween failed: " + describe(std::current_exception())); }
  }
}

// [SECTION] Frame steps and sweeping

void Scheduler::cancelAll(const void* owner) {
  cancelInvoke(owner);
  cancelTweens(owner);
  stopAllCoroutines(owner);
}

void Scheduler::runDue() {
  runTimers();
  runWaits();
  runTweens();
  sweep();
}

void Scheduler::sweep() {
  std::erase_if(timers_, [](const auto& entry) { return entry.second.cancelled; });
  std::erase_if(tweens_, [](const auto& entry) { return entry.second.cancelled; });
}

// Cancelled timers and tweens still count until sweep() removes them.
size_t Scheduler::pendingCount() const { return timers_.size() + tasks_.size() + tweens_.size(); }

}  // namespace ludo::engine
