// One load-generator thread's event loop: the sockets it watches (epoll),
// its timers and the work other threads hand it. Made
// for tens of thousands of sockets per process at the lowest cost per
// message, so the load generator measures the server rather than itself:
// no allocation per timer or per ready socket, one system call per wait.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace ludo::loadgen {

// What epoll reports a socket's readiness to.
class Watcher {
 public:
  virtual ~Watcher() = default;
  virtual void onReady(uint32_t events) = 0;
};

class EpollLoop {
 public:
  using Clock = std::chrono::steady_clock;

  EpollLoop();
  ~EpollLoop();
  EpollLoop(const EpollLoop&) = delete;
  EpollLoop& operator=(const EpollLoop&) = delete;

  // Runs on the calling thread until stop().
  void run();
  // Any thread; the loop ends after the work posted before.
  void stop();
  // Any thread: runs `work` on the loop's thread.
  void post(std::function<void()> work);

  // The loop's thread only. `events` are epoll's EPOLLIN, EPOLLOUT, EPOLLET bits.
  void watch(int fd, uint32_t events, Watcher& watcher);
  void forget(int fd);
  // Deletes `watcher` once the events already read for this turn are handled.
  void retire(std::unique_ptr<Watcher> watcher);
  // Runs `action` at `due` (or soon after). Small captures keep std::function from allocating.
  void at(Clock::time_point due, std::function<void()> action);

 private:
  struct Timer {
    Clock::time_point due;
    uint64_t order;
    std::function<void()> action;
    bool operator>(const Timer& other) const { return due != other.due ? due > other.due : order > other.order; }
  };

  void runDueTimers();
  void runPosted();
  int waitMillis() const;

  int epoll_ = -1;
  int wakeup_ = -1;  // an eventfd other threads write to after posting
  bool stopping_ = false;
  std::vector<Timer> timers_;  // a heap, the soonest first
  uint64_t timerOrder_ = 0;
  std::vector<std::unique_ptr<Watcher>> retired_;
  std::mutex postedMutex_;
  std::vector<std::function<void()>> posted_, running_;
};

}  // namespace ludo::loadgen
