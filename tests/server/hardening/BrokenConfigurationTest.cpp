// The real ludo-server program with a broken configuration: a settings file
// that does not parse or overflows, a database from a newer server, a secret
// path that is a directory or a dangling link. Each must end the process with
// a clear message and a non-zero status before it listens.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/server/rest/BackendHarness.h"
#include "tests/support/ChildProcess.h"

namespace ludo::server::testing {
namespace {

// The output holds standard output and standard error together, in the order they were written.
struct ServerRun {
  int exitCode = -1;  // -1: still running after the time allowed, or killed by a signal
  std::string output;
};

// Starts ludo-server and waits for it to end by itself (at most 20 s).
ServerRun runServer(const std::filesystem::path& dataDir, const std::vector<std::string>& extra = {}) {
  // Beside the data directory and not in it, so the server does not find a stray file among its
  // data.
  const auto outFile = dataDir.parent_path() / "server.out";
  std::vector<std::string> args = {LUDO_SERVER_PROGRAM, "--listen", "127.0.0.1:0", "--data", dataDir.string()};
  args.insert(args.end(), extra.begin(), extra.end());
  // Taken before the fork, so the child can name the test process as the parent it must not
  // outlive.
  const pid_t test = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ludo::testing::dieWithTest(test);
    const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(out, STDERR_FILENO);
    // The pointers lead into the strings of args, which stay alive until execv replaces the
    // process. execv needs the closing null pointer to find the end.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ServerRun run;
  int status = 0;
  // Polls 2000 times with 10 ms between, which gives the 20 s. On the last round a server still
  // running is killed and reaped, and exitCode keeps its -1.
  for (int i = 0; i < 2000; ++i) {
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
      break;
    }
    if (i == 1999) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::ifstream in(outFile);
  std::stringstream text;
  text << in.rdbuf();
  run.output = text.str();
  return run;
}

// Creates an otherwise empty database whose schema version, 99, is meant to be above the one this
// server knows.
void writeNewerDatabase(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_exec(db, "PRAGMA user_version = 99", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

TEST(BrokenConfiguration, EachEndsTheServerWithItsMessageBeforeItListens) {
  struct Case {
    const char* what;
    // Called once the data directory exists. Puts the broken piece in place and returns the extra
    // arguments that point to it, or none when the server finds it in the data directory.
    std::function<std::vector<std::string>(const std::filesystem::path& data)> prepare;
    const char* expected;
  } cases[] = {
      {"settings that do not parse",
       [](const std::filesystem::path& data) {
         std::ofstream(data / "backend.toml") << "[wheel]\ntop_prize = \"lots\"\n";
         return std::vector<std::string>{};
       },
       "line 2"},
      {"a whole number that overflows its setting",
       [](const std::filesystem::path& data) {
         // This is 2^32 - 1, which would turn into -1 if it were cut down to a signed 32-bit
         // integer, so it must be refused before any narrowing.
         std::ofstream(data / "backend.toml") << "[signup]\notp_tries = 4294967295\n";
         return std::vector<std::string>{};
       },
       "otp_tries is too large"},
      {"a float where a whole number belongs",
       [](const std::filesystem::path& data) {
         // TOML reads 1E100 as a float, and it is far beyond what a 64-bit integer can hold.
         std::ofstream(data / "backend.toml") << "[[tables]]\nid = 1\ntype = \"Two Player\"\nfee = 1E100\n";
         return std::vector<std::string>{};
       },
       "fee must be a whole number"},
      {"a database from a newer server",
       [](const std::filesystem::path& data) {
         writeNewerDatabase(data / "backend.sqlite");
         return std::vector<std::string>{};
       },
       "newer ludo-server"},
      {"a secret path that is a directory",
       [](const std::filesystem::path& data) {
         std::filesystem::create_directories(data / "secret-dir");
         return std::vector<std::string>{"--secret-file", (data / "secret-dir").string()};
       },
       "is a directory"},
      {"a secret path that is a dangling link",
       [](const std::filesystem::path& data) {
         // Nothing creates "nowhere", so the link exists while its target does not.
         std::filesystem::create_symlink(data / "nowhere", data / "secret-link");
         return std::vector<std::string>{"--secret-file", (data / "secret-link").string()};
       },
       "symbolic link to nothing"},
  };
  for (const Case& c : cases) {
    // A new folder for each case, so neither the broken files nor the output of one reach the
    // next.
    TempDir dir;
    const auto data = dir.path() / "data";
    std::filesystem::create_directories(data);
    const ServerRun run = runServer(data, c.prepare(data));
    // Exactly 1, which tells a refusal from -1 for a server that ran on or crashed and from 127
    // for a program that could not be started.
    EXPECT_EQ(run.exitCode, 1) << c.what << "\n" << run.output;
    EXPECT_NE(run.output.find(c.expected), std::string::npos) << c.what << "\n" << run.output;
    EXPECT_EQ(run.output.find("listening on"), std::string::npos) << c.what << "\n" << run.output;
  }
}

// The counterpart to the cases above: loose permissions on the secret are reported, but the server
// still starts.
TEST(BrokenConfiguration, ASecretFileOthersCanReadIsUsedWithAWarning) {
  TempDir dir;
  const auto data = dir.path() / "data";
  std::filesystem::create_directories(data);
  // Written before the server starts. The chmod that follows sets the mode outright, so the umask
  // of whoever runs the test cannot hide the case.
  std::ofstream(data / "realtime.secret") << "0123456789abcdef0123456789abcdef\n";
  ::chmod((data / "realtime.secret").c_str(), 0644);
  LudoServerProcess server(data);
  ASSERT_FALSE(server.baseUrl().empty()) << server.output();
  EXPECT_NE(server.output().find("may be read by other users"), std::string::npos) << server.output();
}

}  // namespace
}  // namespace ludo::server::testing
