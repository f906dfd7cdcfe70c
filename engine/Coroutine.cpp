/*
 * Passes control between coroutine frames and hands waiting ones to the scheduler. Awaiting a
 * child copies the parent's scheduler and task into it, so a wait deep inside nested routines
 * suspends the innermost frame under the same task.
 */
#include "engine/Coroutine.h"

#include "engine/Scheduler.h"

namespace ludo::engine {

Coroutine& Coroutine::operator=(Coroutine&& other) noexcept {
  if (this != &other) {
    // The old frame goes first, since overwriting its handle would leak it.
    if (handle_) handle_.destroy();
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Coroutine::~Coroutine() {
  if (handle_) handle_.destroy();
}

// A finished child hands control straight back to the routine awaiting it;
// a finished top-level routine stays suspended so its scheduler can free it.
std::coroutine_handle<> Coroutine::FinalAwaiter::await_suspend(Handle h) noexcept {
  if (auto next = h.promise().continuation) return next;
  return std::noop_coroutine();
}

// The child is still suspended at its start, so returning its handle is what begins its body.
std::coroutine_handle<> Coroutine::ChildAwaiter::await_suspend(Handle parent) noexcept {
  auto& promise = child.promise();
  promise.scheduler = parent.promise().scheduler;
  promise.task = parent.promise().task;
  promise.continuation = parent;
  return child;
}

void Coroutine::ChildAwaiter::await_resume() {
  // Runs in the parent, so the error surfaces at its co_await. An empty child has no promise to
  // look at.
  if (child && child.promise().error) std::rethrow_exception(child.promise().error);
}

void WaitForSeconds::await_suspend(Coroutine::Handle h) {
  h.promise().scheduler->suspend(h, Scheduler::WaitKind::Seconds, seconds, {});
}
void WaitForSecondsRealtime::await_suspend(Coroutine::Handle h) {
  h.promise().scheduler->suspend(h, Scheduler::WaitKind::SecondsRealtime, seconds, {});
}
void NextFrame::await_suspend(Coroutine::Handle h) {
  h.promise().scheduler->suspend(h, Scheduler::WaitKind::NextFrame, 0, {});
}
void EndOfFrame::await_suspend(Coroutine::Handle h) {
  h.promise().scheduler->suspend(h, Scheduler::WaitKind::EndOfFrame, 0, {});
}
void WaitUntil::await_suspend(Coroutine::Handle h) {
  h.promise().scheduler->suspend(h, Scheduler::WaitKind::Until, 0, predicate);
}

}  // namespace ludo::engine
