// Feeds one private chat message, as another player may send it, to the
// challenge reader: it never crashes, and what it reads is a challenge the
// game could have sent (a payout from 0 up, a room name, no semicolon in the
// name or room) that reads back the same once written again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "social/ChatMessages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  using namespace ludo::social;
  const auto challenge = readChallenge(text);
  if (!challenge) return 0;
  if (!mentionsChallenge(text) || challenge->payout < 0 || challenge->room.empty()) __builtin_trap();
  if (challenge->name.find(';') != std::string::npos || challenge->room.find(';') != std::string::npos)
    __builtin_trap();
  const auto again =
      readChallenge(challengeText(challenge->name, std::to_string(challenge->payout) + ";" + challenge->room));
  if (!again || again->name != challenge->name || again->payout != challenge->payout || again->room != challenge->room)
    __builtin_trap();
  return 0;
}
