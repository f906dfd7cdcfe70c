// The C++20 coroutine type of timed routines: a function returning
// engine::Coroutine may `co_await waitForSeconds(s)`, `nextFrame()`,
// `endOfFrame()`, `waitUntil(pred)` or another Coroutine. Components start
// them with startCoroutine; the Scheduler resumes them inside Device::tick.
// A lambda coroutine reaches its captures through the lambda object, so that
// object must outlive the routine: prefer member functions, or keep the
// lambda in a variable that lives as long as the routine runs.
// Depends on the standard library only (Scheduler.h for the wait kinds).
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace ludo::engine {

class Scheduler;

class Coroutine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() noexcept {}
  };

  struct promise_type {
    Scheduler* scheduler = nullptr;        // set when the routine is started or awaited
    uint64_t task = 0;                     // the started routine this frame belongs to
    std::coroutine_handle<> continuation;  // the routine awaiting this one, if any
    std::exception_ptr error;

    Coroutine get_return_object() { return Coroutine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };

  Coroutine() = default;
  Coroutine(Coroutine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Coroutine& operator=(Coroutine&& other) noexcept;
  Coroutine(const Coroutine&) = delete;
  Coroutine& operator=(const Coroutine&) = delete;
  ~Coroutine();

  bool valid() const { return static_cast<bool>(handle_); }

  // `co_await child()` runs the child to its end, then continues. An exception
  // the child let escape is rethrown in the parent.
  struct ChildAwaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume();
  };
  ChildAwaiter operator co_await() && { return ChildAwaiter{handle_}; }

  // Scheduler only: takes the frame out of this object.
  Handle release() { return std::exchange(handle_, {}); }

 private:
  explicit Coroutine(Handle h) : handle_(h) {}
  Handle handle_;
};

// Identifies a started routine for stopCoroutine. Zero means none.
struct CoroutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const CoroutineHandle&) const = default;
};

// [SECTION] Waits

// Resumes once `seconds` of scaled game time have passed (time scale 0 holds it).
struct WaitForSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Coroutine::Handle h);
  void await_resume() const noexcept {}
};
// Resumes once `seconds` of unscaled time have passed.
struct WaitForSecondsRealtime {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Coroutine::Handle h);
  void await_resume() const noexcept {}
};
// Resumes in the next frame, in the scheduler step of that frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Coroutine::Handle h);
  void await_resume() const noexcept {}
};
// Resumes at the end of the current frame, after rendering.
struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Coroutine::Handle h);
  void await_resume() const noexcept {}
};
// Resumes in the first scheduler step in which `predicate` returns true
// (checked once per frame; true right away does not suspend).
struct WaitUntil {
  std::function<bool()> predicate;
  bool await_ready() const { return predicate(); }
  void await_suspend(Coroutine::Handle h);
  void await_resume() const noexcept {}
};

inline WaitForSeconds waitForSeconds(double seconds) { return {seconds}; }
inline WaitForSecondsRealtime waitForSecondsRealtime(double seconds) { return {seconds}; }
inline NextFrame nextFrame() { return {}; }
inline EndOfFrame endOfFrame() { return {}; }
inline WaitUntil waitUntil(std::function<bool()> predicate) { return {std::move(predicate)}; }
inline WaitUntil waitWhile(std::function<bool()> predicate) {
  return {[p = std::move(predicate)] { return !p(); }};
}

}  // namespace ludo::engine
