// Feeds one outside answer body to every social provider answer reader: none
// may crash or hang, a token read is never empty, and the people list and its
// ids agree.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/social/SocialAnswers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view body(reinterpret_cast<const char*>(data), size);
  using namespace ludo::platform;
  if (auto token = readSocialAccessToken(body); token && token->empty()) __builtin_trap();
  (void)readSocialProfile(body);
  // Every entry read from a people list has an id, as the ids reader finds them.
  if (readSocialPeople(body).size() != readSocialPeopleIds(body).size()) __builtin_trap();
  (void)readSocialPostId(body);
  (void)readSocialErrorMessage(body);
  return 0;
}
