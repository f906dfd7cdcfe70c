// The settings reader: any TOML text gives settings or a message, never a crash.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "server/config/BackendConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  std::string error;
  auto config = ludo::server::parseBackendConfig(std::string(reinterpret_cast<const char*>(data), size), error);
  if (!config && error.empty()) std::abort();
  return 0;
}
