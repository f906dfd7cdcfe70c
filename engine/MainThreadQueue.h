// The hand-over point from background threads (sockets, HTTP) to the game
// thread of one device. Workers `post`; the device `drain`s once per frame,
// so every callback of a platform client runs inside that device's tick.
// Depends on the standard library only.
#pragma once

#include <exception>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace ludo::engine {

class MainThreadQueue {
 public:
  using Task = std::function<void()>;

  // Any thread. The task runs during the next drain on the game thread.
  void post(Task task) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(task));
  }

  // Game thread only. Runs the tasks posted before this call, in order;
  // tasks they post run at the next drain, so a drain always ends.
  // A task that throws does not cost the ones behind it their turn: each is
  // somebody's one completion callback. Its error goes to `onError`; without
  // one, the first error is rethrown once the whole batch has run.
  // Returns how many tasks ran.
  size_t drain(const std::function<void(std::exception_ptr)>& onError = {}) {
    std::vector<Task> batch;
    {
      std::lock_guard lock(mutex_);
      batch.swap(pending_);
    }
    std::exception_ptr first;
    for (auto& task : batch) {
      try {
        task();
      } catch (...) {
        if (onError)
          onError(std::current_exception());
        else if (!first)
          first = std::current_exception();
      }
    }
    if (first) std::rethrow_exception(first);
    return batch.size();
  }

 private:
  std::mutex mutex_;
  std::vector<Task> pending_;
};

}  // namespace ludo::engine
