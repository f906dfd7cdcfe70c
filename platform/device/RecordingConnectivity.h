// A Connectivity for tests: answers what the test set and counts the questions.
// Header-only; depends on Connectivity.
#pragma once

#include "platform/device/Connectivity.h"

namespace ludo::platform {

class RecordingConnectivity final : public Connectivity {
 public:
  bool connected = true;  // the answer to give
  int checks = 0;         // how often the app asked

  bool isConnectedFast() override {
    ++checks;
    return connected;
  }
};

}  // namespace ludo::platform
