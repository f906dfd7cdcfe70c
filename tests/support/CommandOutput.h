// Runs a shell command for a test and returns what it printed on its standard
// output (add 2>&1 to the command for its errors too), with its wait status.
#pragma once

#include <cstdio>
#include <string>

namespace ludo::testing {

struct CommandOutput {
  std::string text;
  int status = -1;  // as pclose gives it; 0 when the command exited with 0
};

inline CommandOutput outputOf(const std::string& command) {
  CommandOutput result;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return result;
  char piece[512];
  while (std::fgets(piece, sizeof piece, pipe)) result.text += piece;
  result.status = ::pclose(pipe);
  return result;
}

}  // namespace ludo::testing
