/*
 * Runs queued jobs on a fixed set of threads that share one queue guarded by one mutex. Posting
 * appends under the lock and wakes a worker, which takes the oldest job and runs it with the lock
 * released. Destruction raises the stop flag, and a worker leaves only once the queue is empty.
 */
#include "server/store/WorkerPool.h"

#include "server/net/Metrics.h"

namespace ludo::server {

WorkerPool::WorkerPool(int threads) {
  for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { run(); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock, so a worker between its check and its sleep cannot miss the wake-up.
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void WorkerPool::post(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  serverMetrics().workerQueueDepth.fetch_add(1, std::memory_order_relaxed);
  wake_.notify_one();
}

bool WorkerPool::tryPost(std::function<void()> job, std::size_t maxQueued) {
  {
    std::lock_guard lock(mutex_);
    if (jobs_.size() >= maxQueued) return false;
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
  return true;
}

void WorkerPool::run() {
  while (true) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (jobs_.empty()) return;  // stopping, and every queued job has run
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    serverMetrics().workerQueueDepth.fetch_sub(1, std::memory_order_relaxed);
    // An exception leaving the job would end the process through std::terminate.
    job();
  }
}

}  // namespace ludo::server
