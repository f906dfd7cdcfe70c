// Feeds outside bytes to the checks of typed text and to the readers of a
// delivered code and of the stored dice record: a name the check accepts is
// printable UTF-8 of bounded length (as are accepted passwords and recovery
// codes), a code read from a message is digits,
// and a dice record never holds a negative count.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "accounts/DiceRecord.h"
#include "app/LocalCodeNotifier.h"
#include "core/TextChecks.h"
#include "engine/Device.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (!ludo::nameProblem(text)) {
    if (!ludo::isPrintableUtf8(text) || ludo::utf8Length(text) > ludo::kMaxNameCharacters) std::abort();
  }
  (void)ludo::phoneProblem(text);
  if (!ludo::codeProblem(text) && text.find_first_not_of("0123456789") != std::string::npos) std::abort();
  if (!ludo::recoveryCodeProblem(text) && (text.size() > ludo::kMaxRecoveryCodeBytes || !ludo::isPrintableUtf8(text) ||
                                           text.find(' ') != std::string::npos))
    std::abort();
  if (!ludo::passwordProblem(text) && !ludo::isPrintableUtf8(text)) std::abort();
  if (ludo::LocalCodeNotifier::codeIn(text).find_first_not_of("0123456789") != std::string::npos) std::abort();

  // Never destroyed: a device registers itself in its thread's list of live
  // devices, which is gone before static objects are destroyed at exit.
  static ludo::engine::Device& device = *new ludo::engine::Device();
  device.prefs().setString("DiceFaces:x", text);
  for (int64_t count : ludo::DiceRecord::counts(device.prefs(), "x"))
    if (count < 0) std::abort();
  return 0;
}
