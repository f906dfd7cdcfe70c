// ludo-server's log and settings as an operator meets them: one line a
// message on standard error (a timestamp and the level on a terminal, only
// the journald priority under systemd), --log-level, the configuration
// file whose keys are the options' names (the command line wins), and the
// metrics page with the process and build figures.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <regex>

#include "tests/e2e/Processes.h"
#include "tests/support/CommandOutput.h"

namespace {

using ludo::e2e::Process;
using ludo::e2e::TempFolder;
using ludo::testing::outputOf;
using namespace std::chrono_literals;

std::string portOf(const std::string& output, const std::string& what) {
  std::smatch match;
  if (!std::regex_search(output, match, std::regex(what + " on 127\\.0\\.0\\.1:([0-9]+)"))) return {};
  return match[1];
}

TEST(ServerLog, OneTimestampedLineOnATerminalOnlyThePriorityUnderJournaldAndNothingBelowTheLevel) {
  TempFolder folder;
  struct Case {
    const char* name;
    bool journal;
    const char* level;
    std::regex warning;  // the line about plain HTTP, or a pattern it must not match
    bool expected;
  };
  const Case cases[] = {
      {"terminal", false, "info",
       std::regex(R"((^|\n)\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d warning: no --tls-cert[^\n]*\n)"), true},
      {"journal", true, "info", std::regex(R"((^|\n)<4>no --tls-cert[^\n]*\n)"), true},
      {"quiet", false, "error", std::regex("no --tls-cert"), false},
  };
  for (const auto& c : cases) {
    const auto out = folder.path() / (std::string(c.name) + ".out");
    std::ofstream{out};
    if (c.journal) {
      // journald hands the service a stream and names it so; the server tells it is the one it writes to.
      struct stat info {};
      ASSERT_EQ(::stat(out.c_str(), &info), 0);
      ::setenv("JOURNAL_STREAM", (std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino)).c_str(), 1);
    }
    Process server(LUDO_SERVER_BINARY,
                   {"--listen", "127.0.0.1:0", "--data", (folder.path() / c.name).string(), "--log-level", c.level},
                   out);
    ::unsetenv("JOURNAL_STREAM");
    ASSERT_TRUE(server.waitForOutput("listening on ", 20s)) << server.output();
    server.signal(SIGTERM);
    ASSERT_EQ(server.wait(10s), std::optional<int>(0)) << server.output();
    EXPECT_EQ(std::regex_search(server.output(), c.warning), c.expected) << c.name << ":\n" << server.output();
  }
}

TEST(ServerConfigFile, SetsEveryOptionByItsNameAndTheCommandLineWins) {
  TempFolder folder;
  const auto config = folder.path() / "ludo-server.toml";
  std::ofstream(config) << "# as packaged\nlisten = \"127.0.0.1:0\"\ndata = \""
                        << (folder.path() / "from-file").string()
                        << "\"\nadmin = \"127.0.0.1:0\"\nlog-level = \"warning\"\n";
  Process server(LUDO_SERVER_BINARY, {"--config", config.string(), "--data", (folder.path() / "from-flag").string()},
                 folder.path() / "server.out");
  ASSERT_TRUE(server.waitForOutput("admin on ", 20s)) << server.output();
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "from-flag" / "backend.sqlite"));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "from-file"));

  // /health on the service port: the SQLite store answers. The metrics page: the process and the build.
  const std::string port = portOf(server.output(), "listening"), admin = portOf(server.output(), "admin");
  const auto health = outputOf("curl -s -w ' %{http_code}' http://127.0.0.1:" + port + "/health");
  EXPECT_EQ(health.text, R"({"status":"ok","store":"ok"} 200)");
  const auto metrics = outputOf("curl -s http://127.0.0.1:" + admin + "/metrics").text;
  for (const char* name :
       {"process_cpu_seconds_total ", "process_resident_memory_bytes ", "process_virtual_memory_bytes ",
        "process_open_fds ", "process_max_fds ", "process_start_time_seconds ", "ludo_build_info{version=\""})
    EXPECT_NE(metrics.find(std::string("\n") + name), std::string::npos) << name << " missing:\n" << metrics;
  server.signal(SIGTERM);
  EXPECT_EQ(server.wait(10s), std::optional<int>(0));

  // A key that is no option is a usage error, not a silent default.
  std::ofstream(config) << "listen = \"127.0.0.1:0\"\nlisten-on = \"127.0.0.1:0\"\n";
  const auto refused = outputOf(std::string(LUDO_SERVER_BINARY) + " --config " + config.string() + " 2>&1");
  EXPECT_EQ(WEXITSTATUS(refused.status), 2) << refused.text;
  EXPECT_NE(refused.text.find("listen-on"), std::string::npos) << refused.text;
}

}  // namespace
