// The hook by which a new account's initial record refreshes the current
// device's rewarded-ad timer, and the record writes the account service
// refused for want of a sign-in, kept for the next one. (The account client
// itself is one of the device's services.) Depends on engine/Device.
#pragma once

#include <functional>

#include "platform/accounts/AccountTypes.h"

namespace ludo {

struct AccountBackend {
  std::function<void()> refreshAdTimer;  // set by the rewarded-ad timer while it exists
  // Writes made while not signed in (a saved avatar, a bought pack), newest
  // last: laid over the record the next sign-in loads, and sent again.
  platform::UserDataPairs pendingUserData;

  // The instance of the current device (engine::Device::current().statics()).
  static AccountBackend& current();
};

}  // namespace ludo
