// Feeds arbitrary bytes to the reader of the stored notification schedule:
// it must accept or refuse them without crashing, and what it accepts must
// survive a round trip through the writer.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/notifications/DesktopNotifications.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using ludo::platform::DesktopNotifications;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto schedule = DesktopNotifications::parseSchedule(text);
  if (!schedule) return 0;
  const auto again = DesktopNotifications::parseSchedule(DesktopNotifications::writeSchedule(*schedule));
  if (!again || again->size() != schedule->size()) std::abort();
  return 0;
}
