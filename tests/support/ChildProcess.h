// The programs a test starts (ludo-server, ludo, the load generator, Redis)
// end with the test: a test that crashes or is killed takes them along
// instead of leaving them running, holding CTest's output pipe until its
// time-out. A child forked to exec one program calls dieWithTest(); a shell
// command runs through runCommand(), which keeps the command's whole process
// group (xvfb-run's X server included) tied to the test.
#pragma once

#include <errno.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace ludo::testing {

// Call in a child just forked by a test, before its exec; `test` is the
// test's pid (getpid() before the fork). The kernel sends the child SIGKILL
// when the test's forking thread ends, so fork from the test's main thread.
inline void dieWithTest(pid_t test) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != test) ::_exit(127);  // the test ended before the line above
}

// Starts `command` with /bin/sh, its standard output on `out` (or the
// test's); returns the pid to wait for (its wait status is the command's as
// system() gives it), or -1. The command runs in a process group of its own
// under a keeper that kills the group when the test ends first.
inline pid_t startCommand(const std::string& command, int out = -1) {
  const pid_t test = ::getpid();
  const pid_t keeper = ::fork();
  if (keeper != 0) return keeper;
  ::setpgid(0, 0);
  struct sigaction whenTheTestEnds {};
  whenTheTestEnds.sa_handler = [](int) { ::kill(0, SIGKILL); };
  ::sigaction(SIGTERM, &whenTheTestEnds, nullptr);
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (::getppid() != test) ::_exit(127);  // the test ended before the line above
  if (out >= 0 && out != STDOUT_FILENO) {
    ::dup2(out, STDOUT_FILENO);
    ::close(out);
  }
  const pid_t shell = ::fork();
  if (shell == 0) {
    ::signal(SIGTERM, SIG_DFL);
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  while (shell > 0 && ::waitpid(shell, &status, 0) < 0)
    if (errno != EINTR) ::_exit(127);
  if (shell < 0) ::_exit(127);
  ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
}

inline int waitCommand(pid_t keeper) {
  if (keeper < 0) return -1;
  int status = 0;
  while (::waitpid(keeper, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return status;
}

inline int runCommand(const std::string& command) { return waitCommand(startCommand(command)); }

}  // namespace ludo::testing
