#include "server/secrets/MailOutbox.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace ludo::server {

MailOutbox::MailOutbox(std::filesystem::path directory) : directory_(std::move(directory)) {}

bool MailOutbox::deliver(const std::string& kind, const std::string& recipient, const std::string& subject,
                         const std::string& body) {
  std::lock_guard lock(mutex_);
  std::error_code error;
  std::filesystem::create_directories(directory_, error);
  if (error) return false;
  ::chmod(directory_.c_str(), 0700);

  const auto now =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  const std::string name =
      kind + "-" + std::to_string(now) + "-" + std::to_string(++sequence_) + "-" + std::to_string(::getpid()) + ".txt";
  const std::filesystem::path path = directory_ / name;
  // Written under a hidden name and renamed when whole, so whoever watches the
  // folder (the game's code banner, an operator's script) never reads a part.
  const std::filesystem::path part = directory_ / ("." + name + ".part");
  // O_EXCL: never write through a file or link someone placed there first.
  const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const std::string text = "To: " + recipient + "\nSubject: " + subject + "\n\n" + body + "\n";
  size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  const bool complete = written == text.size() && ::fsync(fd) == 0;
  ::close(fd);
  if (!complete || ::renameat2(AT_FDCWD, part.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0) {
    ::unlink(part.c_str());
    return false;
  }
  return true;
}

}  // namespace ludo::server
