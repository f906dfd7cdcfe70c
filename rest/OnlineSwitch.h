// How the REST component switches the online manager on once a phone sign-in
// has succeeded, without knowing it: the online manager implements this and
// registers itself as the device's switch while it lives (from its awake to
// its onDestroy). One per device (engine/Device).
#pragma once

namespace ludo {

class OnlineSwitch {
 public:
  // Switches the online manager component on or off.
  virtual void switchOnlineManager(bool on) = 0;

  // The current device's switch, or null while no online manager lives.
  static OnlineSwitch*& current();

 protected:
  ~OnlineSwitch() = default;
};

}  // namespace ludo
