// The programs a test starts end with it, even when it is killed: a program
// forked and exec'd by the test, and a shell command with a program of its
// own in the background (as xvfb-run starts its X server).
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace ludo::testing {
namespace {

// Alive and not a zombie waiting for its new parent to reap it.
bool running(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string pidField, name, state;
  if (!(stat >> pidField >> name >> state)) return false;
  return state != "Z" && state != "X";
}

bool endsWithin(pid_t pid, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (running(pid)) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

TEST(TestChildren, EndWithATestThatIsKilled) {
  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  // A stand-in for a test: starts a program and a shell command, reports
  // their pids, and waits to be killed.
  const pid_t test = ::fork();
  if (test == 0) {
    ::close(report[0]);
    const pid_t self = ::getpid();
    const pid_t server = ::fork();
    if (server == 0) {
      dieWithTest(self);
      ::execlp("sleep", "sleep", "60", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    const std::string line = std::to_string(server) + "\n";
    if (::write(report[1], line.data(), line.size()) < 0) ::_exit(1);
    startCommand("sleep 60 & echo $!; exec sleep 60", report[1]);
    ::pause();
    ::_exit(0);
  }
  ::close(report[1]);
  std::string text;
  char piece[64];
  for (ssize_t n; std::count(text.begin(), text.end(), '\n') < 2 && (n = ::read(report[0], piece, sizeof piece)) > 0;)
    text.append(piece, static_cast<size_t>(n));
  ::close(report[0]);
  const size_t cut = text.find('\n');
  ASSERT_NE(cut, std::string::npos) << text;
  const pid_t server = std::stoi(text.substr(0, cut));
  const pid_t background = std::stoi(text.substr(cut + 1));
  ASSERT_TRUE(running(server));
  ASSERT_TRUE(running(background));

  ::kill(test, SIGKILL);
  ::waitpid(test, nullptr, 0);
  EXPECT_TRUE(endsWithin(server, std::chrono::seconds(5)));
  EXPECT_TRUE(endsWithin(background, std::chrono::seconds(5)));
}

TEST(TestChildren, ACommandGivesItsStatusAsTheShellDoes) {
  EXPECT_EQ(runCommand("exit 0"), 0);
  const int status = runCommand("exit 3");
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
}

}  // namespace
}  // namespace ludo::testing
