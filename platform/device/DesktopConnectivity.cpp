/*
 * Walks the operating system's interface list on each call and stops at the first entry that
 * passes the address, state and loopback tests; nothing is sent over the network.
 */
#include "platform/device/DesktopConnectivity.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace ludo::platform {

DesktopConnectivity::DesktopConnectivity(LoopbackCounts loopback) : loopback_(loopback) {}

bool DesktopConnectivity::isConnectedFast() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool connected = false;
  for (ifaddrs* entry = list; entry != nullptr && !connected; entry = entry->ifa_next) {
    // The system can list an interface without an address, so this check must precede reading its
    // family.
    if (entry->ifa_addr == nullptr) continue;
    const int family = entry->ifa_addr->sa_family;
    if (family != AF_INET && family != AF_INET6) continue;
    const unsigned flags = entry->ifa_flags;
    if ((flags & IFF_UP) == 0 || (flags & IFF_RUNNING) == 0) continue;
    if ((flags & IFF_LOOPBACK) != 0 && loopback_ == LoopbackCounts::No) continue;
    connected = true;
  }
  freeifaddrs(list);
  return connected;
}

}  // namespace ludo::platform
