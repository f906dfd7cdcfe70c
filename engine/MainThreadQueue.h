// The hand-over point from background threads (sockets, HTTP) to the game
// thread of one device. Workers `post`; the device `drain`s once per frame,
// so every callback of a platform client runs inside that device's tick.
// Depends on the standard library only.
#pragma once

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
  // Returns how many tasks ran.
  size_t drain() {
    std::vector<Task> batch;
    {
      std::lock_guard lock(mutex_);
      batch.swap(pending_);
    }
    for (auto& task : batch) task();
    return batch.size();
  }

 private:
  std::mutex mutex_;
  std::vector<Task> pending_;
};

}  // namespace ludo::engine
