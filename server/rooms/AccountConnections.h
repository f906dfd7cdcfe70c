// How many authenticated connections each account holds, over every network
// thread of a service: one account may hold only its share, wherever its
// connections landed. Taken when a connection is admitted or closes, never
// on the way of a message, so a lock is fine here. Standard library only.
#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <string>

namespace ludo::server {

class AccountConnections {
 public:
  // Counts one more for `userId` unless it holds `cap` already; `open` is its count before.
  bool tryAdd(const std::string& userId, size_t cap, size_t& open) {
    std::lock_guard lock(mutex_);
    auto it = open_.find(userId);
    open = it == open_.end() ? 0 : it->second;
    if (open >= cap) return false;
    if (it == open_.end())
      open_.emplace(userId, 1);
    else
      ++it->second;
    return true;
  }
  void remove(const std::string& userId) {
    std::lock_guard lock(mutex_);
    if (auto it = open_.find(userId); it != open_.end() && --it->second == 0) open_.erase(it);
  }

 private:
  std::mutex mutex_;
  std::map<std::string, size_t> open_;
};

}  // namespace ludo::server
