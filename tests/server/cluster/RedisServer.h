// A private Redis server for tests: redis-server on a free loopback port,
// nothing saved to disk, its folder under /tmp. It dies with the test process
// (parent-death signal) and is stopped with the object.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace ludo::server::testing {

class RedisServer {
 public:
  // Empty url() with the reason in `why` when redis-server is not installed or does not start.
  RedisServer();
  ~RedisServer();
  RedisServer(const RedisServer&) = delete;
  RedisServer& operator=(const RedisServer&) = delete;

  const std::string& url() const { return url_; }  // "redis://127.0.0.1:PORT"
  const std::string& why() const { return why_; }
  int port() const { return port_; }
  // Kills the server, and starts a new one on the same port (empty, as nothing is saved).
  void stop();
  [[nodiscard]] bool restart();

 private:
  bool launch();  // starts redis-server on port_; false when it does not answer
  std::filesystem::path dir_;
  pid_t pid_ = -1;
  int port_ = 0;
  std::string url_;
  std::string why_;
};

}  // namespace ludo::server::testing
