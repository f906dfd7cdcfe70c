/*
 * Replaces files so that a reader finds either the old content or the new, never a half-written
 * mix. The bytes are prepared under a temporary name, and the rename is the single step that
 * publishes them. The reading side reports failure as nullopt, and a file its caller finds broken
 * can be renamed out of the way.
 */
#include "engine/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace ludo::engine {

namespace {
bool fail(std::string* error, const std::string& what) {
  if (error) *error = what + ": " + std::strerror(errno);
  return false;
}
}  // namespace

bool writeFileAtomically(const std::filesystem::path& file, std::string_view bytes, FileMode mode, std::string* error) {
  std::error_code ec;
  // The result in ec is not examined: if the directory is still missing, open() below fails and
  // reports it.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  // Staying in the target's directory keeps both names on one file system, which an atomic rename
  // needs.
  const std::filesystem::path temp = file.string() + ".tmp";
  const mode_t perms = mode == FileMode::Private ? 0600 : 0644;
  // O_TRUNC discards what an interrupted earlier write may have left under this name.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, perms);
  if (fd < 0) return fail(error, "cannot create " + temp.string());
  // open() honours the umask; a private file must be 0600 whatever it is.
  if (::fchmod(fd, perms) != 0) {
    ::close(fd);
    ::unlink(temp.c_str());
    return fail(error, "cannot set the mode of " + temp.string());
  }
  size_t written = 0;
  // write() may take fewer bytes than offered, so the loop continues from where it stopped.
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      ::unlink(temp.c_str());
      return fail(error, "cannot write " + temp.string());
    }
    written += static_cast<size_t>(n);
  }
  // The data must reach the disk before the rename, or a crash could leave the final name on
  // incomplete content.
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    ::unlink(temp.c_str());
    return fail(error, "cannot flush " + temp.string());
  }
  if (::rename(temp.c_str(), file.c_str()) != 0) {
    ::unlink(temp.c_str());
    return fail(error, "cannot rename " + temp.string() + " to " + file.string());
  }
  // The rename itself is only durable once the directory is flushed.
  const std::string dir = file.has_parent_path() ? file.parent_path().string() : ".";
  const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Failing to open the directory is not an error for the caller, since the new file is already in
  // place.
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

std::optional<std::string> readWholeFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream out;
  out << in.rdbuf();
  // An empty file passes this test and yields an empty string, distinct from nullopt.
  if (in.bad()) return std::nullopt;
  return out.str();
}

std::filesystem::path setFileAside(const std::filesystem::path& file) {
  for (int n = 1; n < 1000; ++n) {
    std::filesystem::path aside = file.string() + ".corrupt-" + std::to_string(n);
    // rename() would overwrite an earlier set-aside file, so the first unused number is taken.
    if (std::filesystem::exists(aside)) continue;
    std::error_code ec;
    std::filesystem::rename(file, aside, ec);
    return ec ? std::filesystem::path{} : aside;
  }
  // With all 999 names taken, the file stays where it is.
  return {};
}

}  // namespace ludo::engine
