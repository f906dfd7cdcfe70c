// The device-level platform services of one running app: share sheet,
// connectivity, vibration and the social network SDK. Created with the desktop implementations on
// first use through engine::Device::statics; a test swaps in recording fakes
// by assigning the members. Depends on the three interfaces and their desktop versions.
#pragma once

#include <memory>

#include "platform/device/Connectivity.h"
#include "platform/device/DesktopConnectivity.h"
#include "platform/device/DesktopShareSheet.h"
#include "platform/device/DesktopVibration.h"
#include "platform/device/ShareSheet.h"
#include "platform/device/Vibration.h"
#include "platform/social/SocialSdk.h"
#include "platform/social/UnavailableSocialSdk.h"

namespace ludo::platform {

struct DeviceServices {
  std::shared_ptr<ShareSheet> shareSheet = std::make_shared<DesktopShareSheet>();
  std::shared_ptr<Connectivity> connectivity = std::make_shared<DesktopConnectivity>();
  std::shared_ptr<Vibration> vibration = std::make_shared<DesktopVibration>();
  std::shared_ptr<SocialSdk> social = std::make_shared<UnavailableSocialSdk>();

  // The current device's services.
  static DeviceServices& current() { return engine::Device::current().statics<DeviceServices>(); }
};

}  // namespace ludo::platform
