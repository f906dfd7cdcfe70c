// A ShareSheet for tests: records every share in order. Header-only.
#pragma once

#include <string>
#include <vector>

#include "platform/device/ShareSheet.h"

namespace ludo::platform {

class RecordingShareSheet final : public ShareSheet {
 public:
  struct Share {
    std::string filePath;  // empty for a text-only share
    std::string subject;
    std::string text;
  };
  std::vector<Share> shares;

  void shareFile(const std::string& filePath, const std::string& subject, const std::string& text) override {
    shares.push_back({filePath, subject, text});
  }
  void shareText(const std::string& subject, const std::string& text) override {
    shares.push_back({"", subject, text});
  }
};

}  // namespace ludo::platform
