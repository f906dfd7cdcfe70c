// Fuzz target: a match log handed to `ludo sim --replay`. Any file must end in a verdict
// per match, never in a crash or an endless replay.
#include <cstdint>
#include <string_view>

#include "app/sim/MatchReplay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)ludo::replayMatchLog(text);
  return 0;
}
