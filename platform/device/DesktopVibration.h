// Vibration on a desktop, which has no motor: each buzz goes to the device,
// which counts and logs it and lets the match screen shake the board.
// Default Vibration of a device. Depends on engine/Device.
#pragma once

#include "engine/Device.h"
#include "platform/device/Vibration.h"

namespace ludo::platform {

class DesktopVibration final : public Vibration {
 public:
  void vibrate() override { engine::Device::current().vibrate(); }
};

}  // namespace ludo::platform
