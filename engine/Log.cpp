#include "engine/Log.h"

#include <deque>

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include "engine/Device.h"

namespace ludo::engine {

// Keeps the last lines in memory; bounded so a long soak cannot grow it.
class Log::CaptureSink : public spdlog::sinks::base_sink<std::mutex> {
 public:
  static constexpr size_t kMaxLines = 20000;

  std::vector<std::string> lines() {
    std::lock_guard lock(mutex_);
    return {lines_.begin(), lines_.end()};
  }
  void clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
  }

 protected:
  // base_sink calls this with mutex_ already held; locking it again here would deadlock.
  void sink_it_(const spdlog::details::log_msg& msg) override {
    // Copies the raw payload, so captured lines lack the time, name and level that the pattern
    // adds.
    lines_.emplace_back(msg.payload.data(), msg.payload.size());
    if (lines_.size() > kMaxLines) lines_.pop_front();
  }
  void flush_() override {}

 private:
  std::deque<std::string> lines_;
};

Log::Log(const std::string& name, LogOutput output) : capture_(std::make_shared<CaptureSink>()) {
  std::vector<spdlog::sink_ptr> sinks{capture_};
  if (output == LogOutput::Console) {
    auto console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    // The game's running commentary is for whoever debugs it; a player sees only what went
    // wrong. The capture (the first sink) keeps every line; `ludo --verbose` opens the console up.
    console->set_level(spdlog::level::warn);
    sinks.push_back(console);
  }
  // Not registered with spdlog's global registry: two devices may share a name.
  logger_ = std::make_shared<spdlog::logger>(name, sinks.begin(), sinks.end());
  logger_->set_level(spdlog::level::debug);
  logger_->set_pattern("[%H:%M:%S.%e] [%n] [%l] %v");
}

Log::~Log() = default;

// The text is passed as an argument, so braces in it are not read as format fields.
void Log::info(std::string_view text) { logger_->info("{}", text); }
void Log::warn(std::string_view text) { logger_->warn("{}", text); }
void Log::error(std::string_view text) { logger_->error("{}", text); }

std::vector<std::string> Log::lines() const { return capture_->lines(); }

bool Log::contains(std::string_view text) const { return count(text) > 0; }

// Counts lines, not occurrences: a line holding the text twice adds one.
size_t Log::count(std::string_view text) const {
  size_t n = 0;
  for (auto& line : capture_->lines())
    if (line.find(text) != std::string::npos) ++n;
  return n;
}

void Log::clear() { capture_->clear(); }

void debugLog(std::string_view text) { Device::current().log().info(text); }
void debugLogWarning(std::string_view text) { Device::current().log().warn(text); }
void debugLogError(std::string_view text) { Device::current().log().error(text); }

}  // namespace ludo::engine
