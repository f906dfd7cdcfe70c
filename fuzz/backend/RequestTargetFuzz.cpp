// The request-target reader: any bytes give a parsed target or a refusal;
// a parsed one re-reads its own decoded parameters without failing.
#include <cstdint>
#include <string_view>

#include "server/net/RequestTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  using namespace ludo::server;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto target = parseRequestTarget(text)) {
    for (const auto& [key, value] : target->query) {
      (void)target->param(key);
      (void)parseStrictInteger(value);
    }
  }
  (void)parseStrictInteger(text);
  return 0;
}
