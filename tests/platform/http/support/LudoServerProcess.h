// A real ludo-server for client tests: started as its own process on a free
// loopback port with HTTPS (a throw-away certificate) and a fresh data
// directory, stopped with SIGTERM when the object goes. The port comes from
// the server's "listening on HOST:PORT" line.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>

#include "tests/platform/http/support/LocalCertificate.h"

namespace ludo::testing {

class LudoServerProcess {
 public:
  // Starts the binary named at build time. `ok()` false (with `error()`) when
  // there is no binary or it did not come up.
  LudoServerProcess();
  ~LudoServerProcess();
  LudoServerProcess(const LudoServerProcess&) = delete;
  LudoServerProcess& operator=(const LudoServerProcess&) = delete;

  // Whether this build names a ludo-server binary at all (else tests skip).
  static bool built();
  bool ok() const { return pid_ > 0 && port_ != 0; }
  const std::string& error() const { return error_; }
  // "https://127.0.0.1:<port>"
  std::string origin() const;
  const std::string& caFile() const { return caFile_; }
  const std::filesystem::path& dataDir() const { return dataDir_; }
  // Sends SIGKILL (for tests of answers that never come) and waits.
  void kill();

 private:
  std::unique_ptr<LocalCertificate> cert_;
  std::filesystem::path dataDir_;
  std::string caFile_;
  std::string error_;
  pid_t pid_ = -1;
  unsigned port_ = 0;
};

}  // namespace ludo::testing
