// Where ludo-server's log goes: standard error only, one line per message.
// On a terminal or in a file each line carries one timestamp and the level;
// under systemd (JOURNAL_STREAM names our standard error) a line is only its
// syslog priority prefix ("<4>") and the text, as journald adds the time.
// Used by the ludo-server main; depends on spdlog.
#pragma once

#include <optional>
#include <string>

#include <spdlog/common.h>

namespace ludo::server {

enum class LogDestination { Terminal, Journal };

// Journal when JOURNAL_STREAM's device and inode are those of standard error.
LogDestination detectLogDestination();

// Replaces spdlog's default logger with the standard error one at `level`.
void useServerLog(LogDestination destination, spdlog::level::level_enum level);

// "trace", "debug", "info", "warning", "error", "critical" or "off"; nullopt for anything else.
std::optional<spdlog::level::level_enum> parseLogLevel(const std::string& name);

// The syslog priority of a level ("<3>" for error), as journald reads it from a line's start.
const char* journalPrefix(spdlog::level::level_enum level);

}  // namespace ludo::server
