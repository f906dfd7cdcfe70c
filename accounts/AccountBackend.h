// The current device's link to the account backend: the AccountClient that the
// player record and the online manager write through, and the hook by which a
// new account's initial record refreshes the rewarded-ad timer. The app (or a
// test) installs the client once per device. Depends on engine/Device.
#pragma once

#include <functional>

#include "platform/accounts/AccountClient.h"

namespace ludo {

struct AccountBackend {
  platform::AccountClient* client = nullptr;  // not owned; null: writes are dropped with a log line
  std::function<void()> refreshAdTimer;       // set by the rewarded-ad timer while it exists

  // The instance of the current device (engine::Device::current().statics()).
  static AccountBackend& current();
};

}  // namespace ludo
