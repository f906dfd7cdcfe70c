// Feeds arbitrary bytes to the prefs file parser: it must accept or refuse
// them without crashing, and what it accepts must survive a round trip.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/Prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto entries = ludo::engine::Prefs::parse(text);
  if (!entries) return 0;
  const auto again = ludo::engine::Prefs::parse(ludo::engine::Prefs::serialize(*entries));
  if (!again || again->size() != entries->size()) std::abort();
  return 0;
}
