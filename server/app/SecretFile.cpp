#include "server/app/SecretFile.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "server/net/Trimmed.h"

namespace ludo::server {

SecretResult loadOrCreateSecret(const std::filesystem::path& file) {
  SecretResult result;
  std::error_code ec;
  if (std::filesystem::exists(file, ec)) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      result.error = "cannot read the secret file " + file.string();
      return result;
    }
    result.secret = trimmed(std::string(std::istreambuf_iterator<char>(in), {}));
    if (result.secret.size() < 16) {
      result.error = "the secret file " + file.string() +
                     " holds fewer than 16 characters; "
                     "delete it to have a new one made";
      return result;
    }
    result.ok = true;
    return result;
  }

  if (sodium_init() < 0) {
    result.error = "libsodium failed to initialise";
    return result;
  }
  unsigned char key[32];
  randombytes_buf(key, sizeof key);
  char hex[sizeof key * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, key, sizeof key);
  sodium_memzero(key, sizeof key);

  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  // O_EXCL: two servers starting together must not overwrite each other's secret.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (errno == EEXIST) return loadOrCreateSecret(file);
    result.error = "cannot create the secret file " + file.string() + ": " + std::strerror(errno);
    return result;
  }
  const std::string text = std::string(hex) + "\n";
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
  ::close(fd);
  sodium_memzero(hex, sizeof hex);
  if (!written) {
    result.error = "cannot write the secret file " + file.string();
    return result;
  }
  result.secret = trimmed(text);
  result.ok = true;
  return result;
}

}  // namespace ludo::server
