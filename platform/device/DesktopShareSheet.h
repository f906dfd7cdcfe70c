// The share sheet of a desktop: the text (with the file's path, when there is
// one) goes to the clipboard so the player can paste it anywhere, and a log
// line says what was offered. Default ShareSheet of a device. Depends on SDL2
// and the engine's log.
#pragma once

#include "platform/device/ShareSheet.h"

namespace ludo::platform {

class DesktopShareSheet final : public ShareSheet {
 public:
  void shareFile(const std::string& filePath, const std::string& subject, const std::string& text) override;
  void shareText(const std::string& subject, const std::string& text) override;
};

}  // namespace ludo::platform
