// The ludo-server executable as an operator runs it: one "listening on" line,
// a secret file of mode 0600 in the data directory, and a clean exit on SIGTERM.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <thread>

#include "tests/server/net/RawPeer.h"

namespace ludo::server::testing {
namespace {

struct Child {
  pid_t pid = -1;
  FILE* out = nullptr;
};

Child spawn(const std::vector<std::string>& args) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeFds[1], STDOUT_FILENO);
    close(pipeFds[0]);
    close(pipeFds[1]);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(pipeFds[1]);
  return {pid, fdopen(pipeFds[0], "r")};
}

// Waits at most `limit` for the child to exit; returns its status or -1.
int waitExit(pid_t pid, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

TEST(ServerProcess, AnnouncesItsAddressServesAndStopsCleanlyOnSigterm) {
  const auto dir = std::filesystem::temp_directory_path() / ("ludo-process-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  auto child = spawn({LUDO_SERVER_BINARY, "--listen", "127.0.0.1:0", "--data", (dir / "data").string()});
  ASSERT_GT(child.pid, 0);
  char line[256] = {};
  ASSERT_NE(fgets(line, sizeof line, child.out), nullptr);
  std::cmatch match;
  ASSERT_TRUE(std::regex_match(line, match, std::regex(R"(listening on 127\.0\.0\.1:(\d+)\n)"))) << line;

  struct stat info {};
  ASSERT_EQ(stat((dir / "data" / "realtime.secret").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  {
    RawPeer peer("ws://127.0.0.1:" + match[1].str() + "/realtime");
    ASSERT_TRUE(peer.waitOpen());
    peer.send(protocol::Ping{1});
    const auto replies = peer.replies(1);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<protocol::Pong>(replies[0]));
    kill(child.pid, SIGTERM);
    const int status = waitExit(child.pid, std::chrono::seconds(5));
    ASSERT_NE(status, -1) << "did not stop within 5 s";
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(peer.waitClosed());
  }
  fclose(child.out);
  std::filesystem::remove_all(dir);
}

TEST(ServerProcess, ExitsWithAReasonForAnUnusableCommandLine) {
  const std::vector<std::vector<std::string>> cases = {
      {LUDO_SERVER_BINARY, "--listen", "nonsense"},
      {LUDO_SERVER_BINARY, "--listen", "0.0.0.0:0", "--data", "/tmp/ludo-never-used"},
      {LUDO_SERVER_BINARY, "--tls-cert", "/nonexistent.pem"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args[2]);
    auto child = spawn(args);
    const int status = waitExit(child.pid, std::chrono::seconds(5));
    fclose(child.out);
    ASSERT_NE(status, -1);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0);
  }
  std::filesystem::remove_all("/tmp/ludo-never-used");
}

}  // namespace
}  // namespace ludo::server::testing
