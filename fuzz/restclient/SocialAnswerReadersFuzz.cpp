// Feeds one outside answer body to every social provider answer reader: none
// may crash or hang, and a token read is never empty.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/social/SocialAnswers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view body(reinterpret_cast<const char*>(data), size);
  using namespace ludo::platform;
  if (auto token = readSocialAccessToken(body); token && token->empty()) __builtin_trap();
  (void)readSocialProfile(body);
  (void)readSocialPeopleIds(body);
  (void)readSocialPostId(body);
  (void)readSocialErrorMessage(body);
  return 0;
}
