// Connectivity on a desktop: asks the operating system for a network interface
// that is up, running and has an address. Used as the default Connectivity of a
// device. Depends on POSIX getifaddrs.
#pragma once

#include "platform/device/Connectivity.h"

namespace ludo::platform {

// Whether the loopback interface counts as a connection. It does when the
// services the app talks to run on this machine (the embedded server), so a
// laptop without a network can still play and leave an offline match.
enum class LoopbackCounts { No, Yes };

class DesktopConnectivity final : public Connectivity {
 public:
  explicit DesktopConnectivity(LoopbackCounts loopback = LoopbackCounts::Yes);

  // True when some interface (other than loopback, unless it counts) is up and
  // running with an IPv4 or IPv6 address. False when the interface list
  // cannot be read.
  bool isConnectedFast() override;

 private:
  LoopbackCounts loopback_;
};

}  // namespace ludo::platform
