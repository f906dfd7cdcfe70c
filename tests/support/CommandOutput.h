// Runs a shell command for a test and returns what it printed on its standard
// output (add 2>&1 to the command for its errors too), with its wait status.
// The command ends with the test (tests/support/ChildProcess.h).
#pragma once

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "tests/support/ChildProcess.h"

namespace ludo::testing {

struct CommandOutput {
  std::string text;
  int status = -1;  // a wait status; 0 when the command exited with 0
};

inline CommandOutput outputOf(const std::string& command) {
  CommandOutput result;
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return result;
  const pid_t keeper = startCommand(command, pipeFds[1]);
  ::close(pipeFds[1]);
  char piece[512];
  for (ssize_t n; (n = ::read(pipeFds[0], piece, sizeof piece)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    result.text.append(piece, static_cast<size_t>(n));
  }
  ::close(pipeFds[0]);
  result.status = waitCommand(keeper);
  return result;
}

}  // namespace ludo::testing
