/*
 * Reads an existing secret file or creates one holding 32 random bytes as hex. What lstat reports
 * decides the path: anything present is checked and read, a missing file is created, and other
 * failures end with an error. Creation is exclusive, so a server that loses the race goes back to
 * the reading path.
 */
#include "server/app/SecretFile.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "server/net/Trimmed.h"

namespace ludo::server {

namespace {

// `mayCreate` limits only the retry: a call with false can still make the file, but meeting EEXIST
// again is then an error, not another recursion.
SecretResult loadOrMake(const std::filesystem::path& file, bool mayCreate) {
  SecretResult result;
  const std::string name = file.string();
  struct stat link {};
  // lstat looks at the link itself, so a dangling link counts as present and gets its own message;
  // stat alone would report it as a missing file.
  if (::lstat(file.c_str(), &link) == 0) {
    struct stat target {};
    if (::stat(file.c_str(), &target) != 0) {
      result.error = "the secret file " + name + " is a symbolic link to nothing (" + std::strerror(errno) +
                     "); point it at a file or remove it";
      return result;
    }
    if (!S_ISREG(target.st_mode)) {
      result.error = "the secret file " + name +
                     (S_ISDIR(target.st_mode) ? " is a directory" : " is not a regular file") +
                     "; give the path of a file";
      return result;
    }
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      result.error = "cannot read the secret file " + name + ": " + std::strerror(errno);
      return result;
    }
    // Reading stops once 65536 bytes are held, so a huge file named by mistake cannot fill the
    // memory.
    std::string text;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0 && text.size() < 65536) text.append(buffer, got);
    ::close(fd);
    if (got < 0) {
      result.error = "cannot read the secret file " + name + ": " + std::strerror(errno);
      return result;
    }
    result.secret = trimmed(std::move(text));
    if (result.secret.size() < 16) {
      result.error = "the secret file " + name +
                     " holds fewer than 16 characters; "
                     "delete it to have a new one made";
      return result;
    }
    if ((target.st_mode & (S_IRWXG | S_IRWXO)) != 0)
      result.warning = "the secret file " + name + " may be read by other users; make it private (chmod 600)";
    result.ok = true;
    return result;
  }
  // errno still comes from lstat here. A path that exists but cannot be reached, for example for
  // lack of permission, must not lead on to making a new secret.
  if (errno != ENOENT) {
    result.error = "cannot use the secret file " + name + ": " + std::strerror(errno);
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

  std::error_code ec;
  // An error is not examined here, since the open below then fails and reports the path.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  // O_EXCL: two servers starting together must not overwrite each other's secret.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    // Another server made it meanwhile: read theirs, once.
    if (errno == EEXIST && mayCreate) return loadOrMake(file, false);
    result.error = "cannot create the secret file " + file.string() + ": " + std::strerror(errno);
    return result;
  }
  const std::string text = std::string(hex) + "\n";
  // fsync comes before success is reported, so the secret in use is also the one the next start
  // finds.
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
  ::close(fd);
  sodium_memzero(hex, sizeof hex);
  if (!written) {
    result.error = "cannot write the secret file " + file.string();
    return result;
  }
  // Trimming drops the newline, so this run uses the same 64 characters that a later run reads
  // back.
  result.secret = trimmed(text);
  result.ok = true;
  return result;
}

}  // namespace

SecretResult loadOrCreateSecret(const std::filesystem::path& file) { return loadOrMake(file, true); }

}  // namespace ludo::server
