// The hook by which a new account's initial record refreshes the current
// device's rewarded-ad timer. (The account client itself is one of the
// device's services.) Depends on engine/Device.
#pragma once

#include <functional>

namespace ludo {

struct AccountBackend {
  std::function<void()> refreshAdTimer;  // set by the rewarded-ad timer while it exists

  // The instance of the current device (engine::Device::current().statics()).
  static AccountBackend& current();
};

}  // namespace ludo
