/*
 * Runs a real redis-server as a child process for as long as the object lives. The constructor
 * makes a folder and tries up to five free ports; launch forks the server and polls it with PING
 * until it answers or ends. A failure does not throw: the URL stays empty and the reason is kept
 * for the test to show. pid_ is positive only while there is a child to kill and reap, which stop,
 * restart and the destructor rely on.
 */
#include "tests/server/cluster/RedisServer.h"

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "server/cluster/RedisConnection.h"
#include "tests/support/ChildProcess.h"

namespace ludo::server::testing {
namespace {

// Binding to port 0 lets the kernel choose. The port is free again once the socket closes, so
// another process may take it before Redis does. Returns 0 on failure.
int freeLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  ::close(fd);
  return port;
}

}  // namespace

RedisServer::RedisServer() {
  if (std::system("command -v redis-server >/dev/null") != 0) {
    why_ = "redis-server is not installed (scripts/setup installs it)";
    return;
  }
  // mkdtemp replaces the X's in place, so the string holds the real path afterwards.
  std::string pattern = "/tmp/ludo-redis-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    why_ = "mkdtemp failed";
    return;
  }
  dir_ = pattern;
  // A port another process takes between the probe and the start is tried again with a new one.
  for (int attempt = 0; attempt < 5 && url_.empty(); ++attempt) {
    port_ = freeLoopbackPort();
    if (launch()) url_ = "redis://127.0.0.1:" + std::to_string(port_);
  }
  if (url_.empty()) why_ = "redis-server did not start; see " + (dir_ / "redis.log").string();
}

bool RedisServer::launch() {
  const std::string port = std::to_string(port_), dir = dir_.string(), log = (dir_ / "redis.log").string();
  // Read before the fork, as the child would get its own id from getpid.
  const pid_t test = ::getpid();
  pid_ = ::fork();
  if (pid_ == 0) {
    ludo::testing::dieWithTest(test);
    execlp("redis-server", "redis-server", "--port", port.c_str(), "--bind", "127.0.0.1", "--save", "", "--appendonly",
           "no", "--dir", dir.c_str(), "--logfile", log.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  for (int i = 0; i < 100; ++i) {
    // A new connection each time: one that failed waits a while before it tries again.
    if (RedisConnection({"127.0.0.1", static_cast<uint16_t>(port_)}, std::chrono::milliseconds(200))
            .command({"PING"})
            .ok())
      return true;
    int status = 0;
    // The child has ended, for instance with 127 when exec failed, and is reaped here. Its id may
    // be reused, so it must not be signalled later.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  stop();
  return false;
}

void RedisServer::stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

// Keeps port_, so the URL handed out earlier stays valid.
bool RedisServer::restart() {
  stop();
  return launch();
}

RedisServer::~RedisServer() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  // The overload with an error code does not throw when removal fails, which matters in a
  // destructor.
  std::error_code ec;
  if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
}

}  // namespace ludo::server::testing
