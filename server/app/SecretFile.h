// Loads the realtime secret from its file, or makes a new random one there
// (mode 0600) when the file does not exist yet. Used by ServerApp; libsodium.
#pragma once

#include <filesystem>
#include <string>

namespace ludo::server {

struct SecretResult {
  bool ok = false;
  std::string secret;
  std::string error;
};

[[nodiscard]] SecretResult loadOrCreateSecret(const std::filesystem::path& file);

}  // namespace ludo::server
