// What this build of the programs is: its version, the commit it was built
// from and its build type. `--version` prints it, and ludo-server's metrics
// page reports it (ludo_build_info). The values are written at build time by
// cmake/BuildInfo.cmake; no dependencies.
#pragma once

#include <string>

namespace ludo::protocol {

extern const char* const kBuildVersion;  // "0.1"
extern const char* const kBuildCommit;   // short commit id, "-modified" with uncommitted changes; "unknown"
extern const char* const kBuildType;     // CMake's build type: "Release", "RelWithDebInfo", "Debug", ...

// "PROGRAM VERSION (commit COMMIT, TYPE build)", the line `--version` prints.
inline std::string versionLine(const std::string& program) {
  return program + " " + kBuildVersion + " (commit " + kBuildCommit + ", " + kBuildType + " build)";
}

}  // namespace ludo::protocol
