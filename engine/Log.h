// The per-device log on spdlog: every line goes to the device's logger
// (console in the app, quiet in tests) and to a capture that tests read.
// Game code writes diagnostic lines with debugLog(...) on the current device.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <spdlog/logger.h>

namespace ludo::engine {

enum class LogOutput { CaptureOnly, Console };

class Log {
 public:
  Log(const std::string& name, LogOutput output);
  ~Log();

  spdlog::logger& logger() { return *logger_; }
  void info(std::string_view text);
  void warn(std::string_view text);
  void error(std::string_view text);

  // The most recent captured lines (oldest first), message text only.
  std::vector<std::string> lines() const;
  bool contains(std::string_view text) const;  // any captured line contains `text`
  size_t count(std::string_view text) const;   // captured lines containing `text`
  void clear();

 private:
  class CaptureSink;
  std::shared_ptr<CaptureSink> capture_;
  std::shared_ptr<spdlog::logger> logger_;
};

// Lines to the current device's log: the game's plain diagnostic texts.
void debugLog(std::string_view text);
void debugLogWarning(std::string_view text);
void debugLogError(std::string_view text);

}  // namespace ludo::engine
