// Opens an external link (about and privacy pages, the store page to rate the
// game) in whatever the platform uses for links. Implementations:
// DesktopUrlOpener (xdg-open), RecordingUrlOpener (tests).
#pragma once

#include <string>

namespace ludo::platform {

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;

  // Hands `url` to the platform. Fire-and-forget: false only when it could
  // not even be handed over (no opener, a refused address); the cause is logged.
  virtual bool open(const std::string& url) = 0;
};

}  // namespace ludo::platform
