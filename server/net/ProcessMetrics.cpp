/*
 * Builds Prometheus text about the running process from /proc, sysconf and getrlimit, and about
 * the build from the constants in BuildInfo.h. renderProcessMetrics takes its numbers at the
 * moment of the call and keeps nothing between calls. A source that cannot be opened costs only
 * the samples that need it, and the build line needs none of them.
 */
#include "server/net/ProcessMetrics.h"

#include <sys/resource.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

#include "protocol/BuildInfo.h"

namespace ludo::server {

namespace {

// `value` goes out as given, so the caller passes finished number text; number() makes it from a
// double.
void sample(std::string& out, std::string_view name, std::string_view type, std::string_view help,
            const std::string& value) {
  out.append("# HELP ").append(name).append(" ").append(help).append("\n");
  out.append("# TYPE ").append(name).append(" ").append(type).append("\n");
  out.append(name).append(" ").append(value).append("\n");
}

// The shortest text that reads back as the same double.
std::string number(double value) {
  // to_chars writes no terminating NUL, so the returned end gives the length. 64 characters hold
  // the shortest form of any double.
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

// A label value as Prometheus reads it: backslash, quote and newline escaped.
std::string labelValue(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\' || c == '"') out.push_back('\\');
    out.push_back(c == '\n' ? 'n' : c);
  }
  return out;
}

// Looks at the first word of each line and skips the rest until "btime", the boot time in seconds
// since the epoch. 0 means unknown, and the caller then leaves the start time out.
double bootTimeSeconds() {
  std::ifstream stat("/proc/stat");
  std::string key;
  double value = 0;
  while (stat >> key) {
    if (key == "btime" && stat >> value) return value;
    stat.ignore(1 << 16, '\n');
  }
  return 0;
}

}  // namespace

void renderProcessMetrics(std::string& out) {
  // sysconf gives -1 on failure; the check for ticks > 0 below keeps that out of the divisions.
  const double ticks = static_cast<double>(::sysconf(_SC_CLK_TCK));
  const double pageBytes = static_cast<double>(::sysconf(_SC_PAGESIZE));
  std::ifstream statFile("/proc/self/stat");
  std::string stat((std::istreambuf_iterator<char>(statFile)), {});
  // The fields after the command name, which may hold spaces and ends at the last ')'.
  if (const auto close = stat.rfind(')'); close != std::string::npos && ticks > 0) {
    // Skips the ')' and the space after it, so field[0] is the state and field[n] is number n + 3
    // in proc(5): utime, 14, is field[11].
    std::istringstream fields(stat.substr(close + 2));
    std::string field[23];
    for (auto& f : field) fields >> f;
    // Numbering from the state (field 3 of proc(5)): utime 14, stime 15, starttime 22, vsize 23, rss 24.
    const double cpu = (std::stod(field[11]) + std::stod(field[12])) / ticks;
    sample(out, "process_cpu_seconds_total", "counter", "User and system CPU time spent in seconds", number(cpu));
    // The boot time comes from /proc/stat, which a unit with ProcSubset=pid hides.
    if (const double boot = bootTimeSeconds(); boot > 0)
      sample(out, "process_start_time_seconds", "gauge", "Start time of the process since the Unix epoch in seconds",
             number(boot + std::stod(field[19]) / ticks));
    // vsize is in bytes already and passes through as text; rss counts pages, so 2560 pages of
    // 4096 bytes become 10485760.
    sample(out, "process_virtual_memory_bytes", "gauge", "Virtual memory size in bytes", field[20]);
    sample(out, "process_resident_memory_bytes", "gauge", "Resident memory size in bytes",
           number(std::stod(field[21]) * pageBytes));
  }
  std::error_code ec;
  size_t open = 0;
  for (std::filesystem::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end; it.increment(ec)) ++open;
  // An error while listing drops the sample, since a count cut short would look like a real one.
  if (!ec) sample(out, "process_open_fds", "gauge", "Number of open file descriptors", std::to_string(open));
  // rlim_cur is the soft limit, the one the kernel enforces.
  if (rlimit limit{}; ::getrlimit(RLIMIT_NOFILE, &limit) == 0)
    sample(out, "process_max_fds", "gauge", "Maximum number of open file descriptors", std::to_string(limit.rlim_cur));
  // The value is a constant 1 and the facts sit in the labels, which sample() has no place for.
  out.append("# HELP ludo_build_info The build of this ludo-server: version, commit and build type\n");
  out.append("# TYPE ludo_build_info gauge\n");
  out.append("ludo_build_info{version=\"")
      .append(labelValue(protocol::kBuildVersion))
      .append("\",commit=\"")
      .append(labelValue(protocol::kBuildCommit))
      .append("\",build_type=\"")
      .append(labelValue(protocol::kBuildType))
      .append("\"} 1\n");
}

}  // namespace ludo::server
