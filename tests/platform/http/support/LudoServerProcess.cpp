/*
 * Runs a real server as a child process and learns its port from the first line it prints. The
 * constructor prepares the certificate and data folder, forks, and reads the child's output
 * through a pipe; each failure sets the error text and returns early, which leaves the object not
 * ok. The destructor asks the child to stop and falls back to kill(), and the certificate member
 * removes the folder only after that.
 */
#include "tests/platform/http/support/LudoServerProcess.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <vector>

#include "tests/support/ChildProcess.h"

namespace ludo::testing {

LudoServerProcess::LudoServerProcess() : cert_(std::make_unique<LocalCertificate>()) {
#ifndef LUDO_SERVER_BINARY
  error_ = "ludo-server is not part of this build";
#else
  if (!cert_->ok()) {
    error_ = "no certificate";
    return;
  }
  caFile_ = cert_->certificateFile();
  dataDir_ = cert_->dir() / "data";
  std::string binary = LUDO_SERVER_BINARY;
  if (!std::filesystem::exists(binary)) {
    error_ = "ludo-server is not built: " + binary;
    return;
  }
  // Client tests play their matches in virtual time, far faster than any
  // real match, so the server must not take their wins for claimed ones.
  std::filesystem::create_directories(dataDir_);
  // The temporary stream closes at the end of this statement, so the settings are on disk before
  // the server starts.
  std::ofstream(dataDir_ / "backend.toml") << "[results]\nmin_match_seconds = 0\n";
  int out[2];
  if (::pipe(out) != 0) {
    error_ = "no pipe";
    return;
  }
  std::vector<std::string> args = {binary,
                                   "--listen",
                                   "127.0.0.1:0",
                                   "--data",
                                   dataDir_.string(),
                                   "--tls-cert",
                                   cert_->certificateFile(),
                                   "--tls-key",
                                   cert_->privateKeyFile()};
  // Holds pointers into args, which must not change from here until execv. The list is built
  // before the fork so that the child has nothing to allocate.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t test = ::getpid();
  pid_ = ::fork();
  if (pid_ == 0) {
    dieWithTest(test);
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    ::execv(binary.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  if (pid_ < 0) {
    ::close(out[0]);
    error_ = "could not start ludo-server";
    return;
  }
  // Wait (bounded) for the "listening on HOST:PORT" line.
  std::string text;
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (text.find('\n') == std::string::npos && std::chrono::steady_clock::now() < giveUp) {
    pollfd p{out[0], POLLIN, 0};
    // Waits at most 200 ms at a time, so the deadline is looked at again even when the server
    // prints nothing.
    if (::poll(&p, 1, 200) <= 0) continue;
    char buffer[256];
    ssize_t n = ::read(out[0], buffer, sizeof buffer);
    // End of output means the child has gone, so there is no point in waiting out the 20 seconds.
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(out[0]);
  auto at = text.find("listening on ");
  auto colon = text.rfind(':', text.find('\n'));
  if (at == std::string::npos || colon == std::string::npos) {
    error_ = "ludo-server did not say where it listens: " + text;
    kill();
    return;
  }
  port_ = static_cast<unsigned>(std::stoul(text.substr(colon + 1)));
#endif
}

bool LudoServerProcess::built() {
#ifdef LUDO_SERVER_BINARY
  return true;
#else
  return false;
#endif
}

LudoServerProcess::~LudoServerProcess() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  // A clean stop is expected; a server that hangs on the way out is killed
  // rather than left to hang the test.
  for (int waited = 0; waited < 500; ++waited) {
    int status = 0;
    // Polls every 10 ms up to 500 times, about 5 seconds, and also reaps the child.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) return;
    ::usleep(10'000);
  }
  kill();
}

void LudoServerProcess::kill() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  // Makes ok() false and keeps the destructor from signalling a process id that may since belong
  // to another process.
  pid_ = -1;
}

std::string LudoServerProcess::origin() const { return "https://127.0.0.1:" + std::to_string(port_); }

}  // namespace ludo::testing
