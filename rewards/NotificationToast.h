// NotificationToast: shows in the game the device notifications the
// desktop could not show itself (no notify-send, or no daemon behind it): it
// asks the notifications service once a second for those that came due and
// shows each at the top of the screen for a few seconds. Persistent; depends
// on the engine and the platform's Notifications.
#pragma once

#include <string>

#include "engine/Component.h"

namespace ludo {

namespace engine {
class Object;
class Text;
}  // namespace engine

class NotificationToast : public engine::Component {
 public:
  static constexpr double kPollSeconds = 1.0;
  static constexpr double kShownSeconds = 5.0;

  // Makes the toast on the current device when there is none, and returns it.
  static NotificationToast& ensure();

  engine::Object* toast = nullptr;
  engine::Text* toastText = nullptr;
  const std::string& lastShown() const { return lastShown_; }

  void start() override;
  void onDestroy() override;

 private:
  void poll();
  std::string lastShown_;
};

}  // namespace ludo
