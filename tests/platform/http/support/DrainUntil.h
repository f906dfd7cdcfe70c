// Drains a device queue on the test thread until a condition holds, the way a
// device's frames would. The wall-clock bound only keeps a broken test from
// hanging; no result depends on how long anything takes.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "engine/MainThreadQueue.h"

namespace ludo::testing {

inline bool drainUntil(engine::MainThreadQueue& queue, const std::function<bool()>& done,
                       std::chrono::seconds bound = std::chrono::seconds(20)) {
  auto giveUp = std::chrono::steady_clock::now() + bound;
  while (!done()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    if (queue.drain() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace ludo::testing
