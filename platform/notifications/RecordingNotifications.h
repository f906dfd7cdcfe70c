// A Notifications for tests: keeps the schedule in memory, records every
// notification that came due, and hands them all back for the game to show.
// Header-only.
#pragma once

#include <algorithm>
#include <map>
#include <vector>

#include "platform/notifications/Notifications.h"

namespace ludo::platform {

class RecordingNotifications final : public Notifications {
 public:
  std::vector<Notification> delivered;
  std::vector<int> cancelled;

  void schedule(const Notification& notification) override { schedule_[notification.id] = notification; }
  void cancel(int id) override {
    cancelled.push_back(id);
    schedule_.erase(id);
  }
  std::vector<Notification> deliverDue(double now) override {
    std::vector<Notification> due;
    for (auto it = schedule_.begin(); it != schedule_.end();) {
      if (it->second.fireAt > now) {
        ++it;
        continue;
      }
      due.push_back(it->second);
      it = schedule_.erase(it);
    }
    delivered.insert(delivered.end(), due.begin(), due.end());
    return due;
  }
  std::vector<Notification> scheduled() const override {
    std::vector<Notification> all;
    for (const auto& [id, n] : schedule_) all.push_back(n);
    return all;
  }

 private:
  std::map<int, Notification> schedule_;
};

}  // namespace ludo::platform
