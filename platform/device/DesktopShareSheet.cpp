#include "platform/device/DesktopShareSheet.h"

#include <SDL.h>

#include "engine/Log.h"

namespace ludo::platform {

namespace {
// The clipboard needs the video subsystem; without a window (headless runs)
// the share is only logged.
void offer(const std::string& subject, const std::string& clipboardText) {
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_SetClipboardText(clipboardText.c_str()) == 0) {
    engine::debugLog("Share \"" + subject + "\" copied to the clipboard");
  } else {
    engine::debugLog("Share \"" + subject + "\" offered (no clipboard): " + clipboardText);
  }
}
}  // namespace

void DesktopShareSheet::shareFile(const std::string& filePath, const std::string& subject, const std::string& text) {
  offer(subject, text + "\n" + filePath);
}

void DesktopShareSheet::shareText(const std::string& subject, const std::string& text) { offer(subject, text); }

}  // namespace ludo::platform
