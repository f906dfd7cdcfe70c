// Feeds arbitrary bytes to the reader of the data folder's ad network
// settings: it must accept or refuse them without crashing, and what it
// accepts stays within its ranges.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/ads/AdNetworkSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto settings = ludo::platform::AdSettings::parse(text);
  if (!settings) return 0;
  if (settings->networks.empty()) std::abort();
  for (const auto& n : settings->networks)
    if (n.name.empty() || n.fillRate < 0 || n.fillRate > 1 || n.failureRate < 0 || n.failureRate > 1 ||
        n.latencySeconds < 0 || n.latencySeconds > 60)
      std::abort();
  return 0;
}
