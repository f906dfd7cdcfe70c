// The desktop's link opener: runs `xdg-open` with the address as its only
// argument, without a shell, when it is on the PATH. Only http and https
// addresses without control characters are handed over, so a link taken
// from a server answer cannot become a command or a local file. Default
// UrlOpener of a device. Depends on POSIX spawn and the engine's log.
#pragma once

#include "platform/device/UrlOpener.h"

namespace ludo::platform {

class DesktopUrlOpener final : public UrlOpener {
 public:
  bool open(const std::string& url) override;

  // True for an http(s) address made only of printable characters.
  static bool acceptable(const std::string& url);
};

}  // namespace ludo::platform
