// A Vibration for tests: counts the buzzes. Header-only; depends on Vibration.
#pragma once

#include "platform/device/Vibration.h"

namespace ludo::platform {

class RecordingVibration final : public Vibration {
 public:
  int vibrations = 0;

  void vibrate() override { ++vibrations; }
};

}  // namespace ludo::platform
