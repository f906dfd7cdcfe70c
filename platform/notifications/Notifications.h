// Device notifications scheduled by id, like the reminder that the wheel's
// free spin is ready. Implementations: DesktopNotifications (a stored
// schedule shown through notify-send when the desktop has it) and
// RecordingNotifications (tests). Standard library only.
#pragma once

#include <string>
#include <vector>

namespace ludo::platform {

struct Notification {
  int id = 0;
  std::string title;
  std::string text;
  double fireAt = 0;  // seconds since 1970 (UTC)
};

class Notifications {
 public:
  virtual ~Notifications() = default;

  // Puts `notification` on the schedule, replacing one with the same id.
  virtual void schedule(const Notification& notification) = 0;
  // Takes the notification `id` off the schedule; an unknown id does nothing.
  virtual void cancel(int id) = 0;
  // Shows every scheduled notification whose time has come by `now` (seconds
  // since 1970) and takes it off the schedule. Returns those the platform
  // could not show itself, for the game to show in its own window.
  virtual std::vector<Notification> deliverDue(double now) = 0;
  // What is scheduled, in id order.
  virtual std::vector<Notification> scheduled() const = 0;
};

}  // namespace ludo::platform
