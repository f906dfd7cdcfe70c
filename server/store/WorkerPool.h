// A few threads that run blocking work (storage, password hashing) for the
// HTTP services, so the network layer's I/O thread never waits on SQLite.
// Jobs run in arrival order per free thread; the destructor finishes the jobs
// already queued, then joins. Standard library only.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace ludo::server {

class WorkerPool {
 public:
  explicit WorkerPool(int threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Queues `job`; it runs on one of the pool's threads. Safe from any thread.
  void post(std::function<void()> job);
  // The same unless `maxQueued` jobs already wait; then false, nothing queued.
  [[nodiscard]] bool tryPost(std::function<void()> job, std::size_t maxQueued);

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace ludo::server
