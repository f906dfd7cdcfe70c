// A UrlOpener for tests: records every address in order. Header-only.
#pragma once

#include <string>
#include <vector>

#include "platform/device/UrlOpener.h"

namespace ludo::platform {

class RecordingUrlOpener final : public UrlOpener {
 public:
  std::vector<std::string> opened;

  bool open(const std::string& url) override {
    opened.push_back(url);
    return true;
  }
};

}  // namespace ludo::platform
