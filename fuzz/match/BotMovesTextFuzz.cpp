// Fuzz target: the bot moves text from the room property "bt". Whatever arrives, the
// parsed script only holds die faces and usable delays, and walking it never leaves
// its lists.
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "rules/BotScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ludo::rules::BotScript script = ludo::rules::extractBotMoves(text);
  for (int v : script.botDiceValues)
    if (v < 1 || v > 6) std::abort();
  for (float d : script.botDelays)
    if (!std::isfinite(d) || d < 0) std::abort();
  for (int counter = 0; counter < 300; ++counter) {
    const int die = script.dieAt(counter);
    if (!script.botDiceValues.empty() && (die < 1 || die > 6)) std::abort();
    (void)script.delayAt(counter);
  }
  return 0;
}
