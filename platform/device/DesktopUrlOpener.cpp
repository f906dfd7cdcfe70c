/*
 * Filters an address, looks for the opener program on the PATH, then starts it directly and waits
 * for it to exit.
 */
#include "platform/device/DesktopUrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string_view>

#include "engine/Log.h"

extern char** environ;

namespace ludo::platform {

namespace {

bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::stringstream dirs(path);
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    // An empty entry would turn into a bare relative path and search the current directory.
    if (dir.empty()) continue;
    std::error_code ignored;
    if (std::filesystem::is_regular_file(std::filesystem::path(dir) / program, ignored)) return true;
  }
  return false;
}

}  // namespace

bool DesktopUrlOpener::acceptable(const std::string& url) {
  const std::string_view view(url);
  if (!view.starts_with("https://") && !view.starts_with("http://")) return false;
  // Unsigned bytes matter here: UTF-8 bytes of 0x80 and above pass, while a space (0x20) is
  // refused.
  for (unsigned char c : view)
    if (c < 0x21 || c == 0x7f) return false;
  return true;
}

bool DesktopUrlOpener::open(const std::string& url) {
  if (!acceptable(url)) {
    engine::debugLogWarning("Link not opened: only http and https addresses are handed to the desktop");
    return false;
  }
  if (!onPath("xdg-open")) {
    engine::debugLog("No xdg-open on this desktop; open " + url + " in a browser");
    return false;
  }
  std::string program = "xdg-open";
  // The argument array needs writable characters, hence these local copies.
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
    engine::debugLogWarning("xdg-open could not be started");
    return false;
  }
  engine::debugLog("Opened " + url);
  // Waiting collects the child so it does not stay a zombie; its exit status is not examined, so
  // true means only that it started.
  int status = 0;
  // xdg-open hands the link over and exits at once, so waiting is short.
  waitpid(pid, &status, 0);
  return true;
}

}  // namespace ludo::platform
