// The device services of the page, through the browser's own APIs: links
// open in a new tab, sharing goes to the system share sheet where the browser
// has one (phones) and to the clipboard elsewhere, vibration is the
// Vibration API where it exists, connectivity is the browser's online flag.
// Installed by the web entry (app/web/WebMain.cpp) in place of the desktop ones.
#pragma once

#include <string>

#include "platform/device/Connectivity.h"
#include "platform/device/ShareSheet.h"
#include "platform/device/UrlOpener.h"
#include "platform/device/Vibration.h"

namespace ludo::platform {

class BrowserUrlOpener final : public UrlOpener {
 public:
  bool open(const std::string& url) override;
};

class BrowserShareSheet final : public ShareSheet {
 public:
  // The page has no files to attach: the text goes alone.
  void shareFile(const std::string& filePath, const std::string& subject, const std::string& text) override;
  void shareText(const std::string& subject, const std::string& text) override;
};

class BrowserVibration final : public Vibration {
 public:
  void vibrate() override;
};

class BrowserConnectivity final : public Connectivity {
 public:
  bool isConnectedFast() override;
};

}  // namespace ludo::platform
