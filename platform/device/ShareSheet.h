// The platform share sheet: hands a text, optionally with a file, to whatever
// the device offers for sharing. Used after a match (screenshot) and in the
// waiting room (private room code). Implementations: DesktopShareSheet, RecordingShareSheet.
#pragma once

#include <string>

namespace ludo::platform {

class ShareSheet {
 public:
  virtual ~ShareSheet() = default;

  // Offers `text` with the file at `filePath` attached; `subject` titles the
  // dialog where the platform has one. Fire-and-forget: the platform reports
  // nothing back, so a failure is only logged by the implementation.
  virtual void shareFile(const std::string& filePath, const std::string& subject, const std::string& text) = 0;

  // Offers `text` alone.
  virtual void shareText(const std::string& subject, const std::string& text) = 0;
};

}  // namespace ludo::platform
