// Feeds outside bytes to the quick-chat readers: the "message;nickname" split
// and the emoji index, which must always name a picture that exists (or none).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "match/QuickChatText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto message = ludo::parseQuickChatText(text)) {
    if (message->message.size() + message->nickname.size() >= size + 1) std::abort();  // the ";" is dropped
    for (size_t pictures : {size_t{0}, size_t{1}, size_t{60}}) {
      if (auto index = ludo::emojiImageIndex(message->message, pictures); index && *index >= pictures) std::abort();
    }
  }
  for (size_t pictures : {size_t{0}, size_t{10}, size_t{60}})
    if (auto index = ludo::emojiImageIndex(text, pictures); index && *index >= pictures) std::abort();
  return 0;
}
