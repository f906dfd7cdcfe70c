/*
 * Each device service calls a small JavaScript function defined with EM_JS. Strings cross as C
 * pointers, which the JavaScript side decodes with UTF8ToString while the call runs. Shares and
 * vibration are fire and forget: no outcome comes back to the caller.
 */
#include "platform/web/BrowserDevice.h"

#include <emscripten.h>

#include "platform/device/DesktopUrlOpener.h"

namespace ludo::platform {

namespace {

// clang-format off
EM_JS(int, browserOpen, (const char* url), {
  window.open(UTF8ToString(url), "_blank", "noopener");
  return 1;
});

EM_JS(void, browserShare, (const char* subject, const char* text), {
  const title = UTF8ToString(subject), body = UTF8ToString(text);
  if (navigator.share) {
    // The promise rejects when, for example, the player dismisses the sheet; the empty catch keeps
    // that from surfacing as an unhandled rejection.
    navigator.share({ title: title, text: body }).catch(() => {});
  } else if (navigator.clipboard) {
    navigator.clipboard.writeText(body).catch(() => {});
  }
});

EM_JS(void, browserVibrate, (), {
  if (navigator.vibrate) navigator.vibrate(40);
});

EM_JS(int, browserOnline, (), { return navigator.onLine ? 1 : 0; });
// clang-format on

}  // namespace

bool BrowserUrlOpener::open(const std::string& url) {
  // The same addresses as on the desktop: http(s) only, no control characters.
  if (!DesktopUrlOpener::acceptable(url)) return false;
  // browserOpen returns 1 whatever window.open did, so true means the address was accepted, not
  // that a tab appeared.
  return browserOpen(url.c_str()) != 0;
}

void BrowserShareSheet::shareFile(const std::string&, const std::string& subject, const std::string& text) {
  browserShare(subject.c_str(), text.c_str());
}

void BrowserShareSheet::shareText(const std::string& subject, const std::string& text) {
  browserShare(subject.c_str(), text.c_str());
}

void BrowserVibration::vibrate() { browserVibrate(); }

bool BrowserConnectivity::isConnectedFast() { return browserOnline() != 0; }

}  // namespace ludo::platform
