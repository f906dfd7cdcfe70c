// Feeds one outside answer body to every account-backend answer reader and to
// the refusal reader: none may crash, hang or accept a malformed answer whole.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/accounts/AccountAnswers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view body(reinterpret_cast<const char*>(data), size);
  using namespace ludo::platform;
  if (auto signIn = readSignInAnswer(body)) {
    if (signIn->sessionTicket.empty() || signIn->login.playFabId.empty()) __builtin_trap();
  }
  (void)readUserDataAnswer(body);
  (void)readFriendsAnswer(body);
  (void)readRealtimeTokenAnswer(body);
  (void)readServerTimeAnswer(body);
  (void)readDoneAnswer(body);
  (void)readRefusal(401, body);
  return 0;
}
