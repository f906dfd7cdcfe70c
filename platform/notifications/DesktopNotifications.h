// Notifications on the desktop: the schedule is kept in a small JSON file
// (when a file is given) so a reminder set before quitting still comes after
// a restart, and a notification that comes due is shown through notify-send
// when the desktop has it; without it, or when it fails, the notification is
// handed back for the game to show. notify-send is started without a shell,
// its arguments passed one by one. Depends on the engine's log and nlohmann-json.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/notifications/Notifications.h"

namespace ludo::platform {

class DesktopNotifications final : public Notifications {
 public:
  // `scheduleFile` empty: the schedule lives in memory only.
  explicit DesktopNotifications(std::filesystem::path scheduleFile = {});

  void schedule(const Notification& notification) override;
  void cancel(int id) override;
  std::vector<Notification> deliverDue(double now) override;
  std::vector<Notification> scheduled() const override;

  // The schedule in a stored text; nullopt when it can't be read (then the
  // schedule starts empty). Entries with a missing or wrong field are skipped.
  static std::optional<std::vector<Notification>> parseSchedule(const std::string& text);
  static std::string writeSchedule(const std::vector<Notification>& notifications);

 private:
  bool showOnDesktop(const Notification& notification) const;
  void save() const;

  std::filesystem::path file_;
  std::map<int, Notification> schedule_;
};

}  // namespace ludo::platform
