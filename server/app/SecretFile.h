// Loads the realtime secret from its file, or makes a new random one there
// (mode 0600) when the file does not exist yet. A path that names a directory,
// a dangling link or anything but a regular file is an error, never followed
// or replaced. Used by ServerApp; libsodium.
#pragma once

#include <filesystem>
#include <string>

namespace ludo::server {

struct SecretResult {
  bool ok = false;
  std::string secret;
  std::string error;
  std::string warning;  // e.g. a file other users may read; the secret is still used
};

[[nodiscard]] SecretResult loadOrCreateSecret(const std::filesystem::path& file);

}  // namespace ludo::server
