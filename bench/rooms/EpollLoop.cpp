/*
 * Runs one thread's epoll loop. Each turn waits for ready sockets, hands their events to the
 * watchers, runs posted work when the eventfd fired, then the due timers, and lastly deletes the
 * retired watchers. Other threads reach it only through the posted queue, which has the mutex, and
 * the eventfd; stopping is posted work too, so the rest of the state needs no lock.
 */
#include "bench/rooms/EpollLoop.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <stdexcept>

namespace ludo::loadgen {

EpollLoop::EpollLoop() : epoll_(epoll_create1(EPOLL_CLOEXEC)), wakeup_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
  if (epoll_ < 0 || wakeup_ < 0) throw std::runtime_error("cannot make an epoll loop");
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.ptr = nullptr;  // the wakeup
  epoll_ctl(epoll_, EPOLL_CTL_ADD, wakeup_, &event);
}

EpollLoop::~EpollLoop() {
  close(wakeup_);
  close(epoll_);
}

void EpollLoop::run() {
  std::array<epoll_event, 256> ready{};
  while (!stopping_) {
    // An interrupted wait gives -1, which skips the events but still runs the due timers.
    const int count = epoll_wait(epoll_, ready.data(), static_cast<int>(ready.size()), waitMillis());
    if (count < 0 && errno != EINTR) throw std::runtime_error("epoll_wait failed");
    for (int i = 0; i < count; ++i) {
      if (ready[i].data.ptr == nullptr) {
        // The read zeroes the eventfd's counter; left set, it would end every later wait at once.
        uint64_t ignored = 0;
        [[maybe_unused]] const auto n = read(wakeup_, &ignored, sizeof ignored);
        runPosted();
      } else {
        static_cast<Watcher*>(ready[i].data.ptr)->onReady(ready[i].events);
      }
    }
    runDueTimers();
    retired_.clear();  // no event read this turn points at them any more
  }
}

void EpollLoop::stop() {
  post([this] { stopping_ = true; });
}

void EpollLoop::post(std::function<void()> work) {
  {
    std::lock_guard lock(postedMutex_);
    posted_.push_back(std::move(work));
  }
  const uint64_t one = 1;
  [[maybe_unused]] const auto n = write(wakeup_, &one, sizeof one);
}

void EpollLoop::runPosted() {
  {
    std::lock_guard lock(postedMutex_);
    // Swapped out so work runs without the lock and may itself post; that lands in posted_ for a
    // later turn.
    running_.swap(posted_);
  }
  for (auto& work : running_) work();
  running_.clear();
}

void EpollLoop::watch(int fd, uint32_t events, Watcher& watcher) {
  epoll_event event{};
  event.events = events;
  event.data.ptr = &watcher;
  epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event);
}

void EpollLoop::forget(int fd) { epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr); }

void EpollLoop::retire(std::unique_ptr<Watcher> watcher) { retired_.push_back(std::move(watcher)); }

void EpollLoop::at(Clock::time_point due, std::function<void()> action) {
  timers_.push_back({due, timerOrder_++, std::move(action)});
  // std::greater puts the soonest timer in front; timers due together run in the order they were
  // added.
  std::push_heap(timers_.begin(), timers_.end(), std::greater<>{});
}

void EpollLoop::runDueTimers() {
  const auto now = Clock::now();
  while (!timers_.empty() && timers_.front().due <= now) {
    std::pop_heap(timers_.begin(), timers_.end(), std::greater<>{});
    // Taken off the heap before it runs, because the action may call at() and move the timers in
    // memory.
    auto action = std::move(timers_.back().action);
    timers_.pop_back();
    action();
  }
}

int EpollLoop::waitMillis() const {
  if (timers_.empty()) return 100;
  // Rounded up: 0.4 ms left waits 1 ms, where 0 would spin until the timer is due.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(timers_.front().due - Clock::now()).count();
  return static_cast<int>(std::clamp<int64_t>(left, 0, 100));
}

}  // namespace ludo::loadgen
