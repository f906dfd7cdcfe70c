/*
 * Builds the process-wide spdlog logger that writes to standard error and decides the shape of its
 * lines. detectLogDestination() finds out whether standard error is the journal. useServerLog()
 * takes that answer and gives it to both the sink, which writes the priority prefix, and the
 * pattern, which drops time and level when the prefix is there. The two have to agree, so the
 * destination is chosen once per logger and kept in the sink.
 */
#include "server/app/ServerLog.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

namespace ludo::server {

namespace {

// Writes each formatted line to standard error, behind its priority prefix under journald.
class StandardErrorSink : public spdlog::sinks::base_sink<std::mutex> {
 public:
  explicit StandardErrorSink(LogDestination destination) : destination_(destination) {}

 protected:
  // base_sink calls this with its mutex held, so the prefix and the line it belongs to cannot be
  // split by another thread logging through the same sink.
  void sink_it_(const spdlog::details::log_msg& message) override {
    spdlog::memory_buf_t line;
    formatter_->format(message, line);
    if (destination_ == LogDestination::Journal) std::fputs(journalPrefix(message.level), stderr);
    // The buffer has no terminating zero, so it is written by its size and not with fputs.
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
  }
  void flush_() override { std::fflush(stderr); }

 private:
  LogDestination destination_;
};

}  // namespace

LogDestination detectLogDestination() {
  const char* stream = std::getenv("JOURNAL_STREAM");
  if (!stream) return LogDestination::Terminal;
  unsigned long long device = 0, inode = 0;
  // The value has the form "device:inode", such as "8:1234"; anything that does not yield both
  // numbers counts as a terminal.
  if (std::sscanf(stream, "%llu:%llu", &device, &inode) != 2) return LogDestination::Terminal;
  struct stat standardError {};
  if (::fstat(STDERR_FILENO, &standardError) != 0) return LogDestination::Terminal;
  // The variable being set is not enough: a child process inherits it even when its standard error
  // was redirected to a file, and then the numbers differ.
  return standardError.st_dev == device && standardError.st_ino == inode ? LogDestination::Journal
                                                                         : LogDestination::Terminal;
}

void useServerLog(LogDestination destination, spdlog::level::level_enum level) {
  auto sink = std::make_shared<StandardErrorSink>(destination);
  auto logger = std::make_shared<spdlog::logger>("ludo-server", std::move(sink));
  logger->set_pattern(destination == LogDestination::Journal ? "%v" : "%Y-%m-%dT%H:%M:%S.%e%z %l: %v");
  logger->set_level(level);
  logger->flush_on(spdlog::level::warn);
  spdlog::set_default_logger(std::move(logger));
}

std::optional<spdlog::level::level_enum> parseLogLevel(const std::string& name) {
  static const std::pair<const char*, spdlog::level::level_enum> kLevels[] = {
      {"trace", spdlog::level::trace},  {"debug", spdlog::level::debug}, {"info", spdlog::level::info},
      {"warning", spdlog::level::warn}, {"error", spdlog::level::err},   {"critical", spdlog::level::critical},
      {"off", spdlog::level::off}};
  // Names must match exactly, letter case included: "warning" is accepted, "warn" and "Warning"
  // are not.
  for (const auto& [text, level] : kLevels)
    if (name == text) return level;
  return std::nullopt;
}

const char* journalPrefix(spdlog::level::level_enum level) {
  switch (level) {
    case spdlog::level::trace:
    case spdlog::level::debug: return "<7>";
    case spdlog::level::info: return "<6>";
    case spdlog::level::warn: return "<4>";
    case spdlog::level::err: return "<3>";
    case spdlog::level::critical: return "<2>";
    // Reached by values that are not message severities, such as off; they are ranked as info.
    default: return "<6>";
  }
}

}  // namespace ludo::server
