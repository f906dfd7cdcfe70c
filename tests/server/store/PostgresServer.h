// A private PostgreSQL server for tests: initdb into a temporary folder and a
// postmaster that listens only on a unix socket inside it (no TCP port, so
// parallel test processes never collide). Run as `nobody` when the tests run
// as root, since PostgreSQL refuses root. A watchdog process stops the server
// and removes the folder when this process ends, however it ends.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace ludo::server::testing {

class PostgresServer {
 public:
  // The one server of this test process, started on first use; null when it
  // cannot run here (programs missing, root without runuser), with the
  // reason in `why`. Throws when it should run but does not start.
  static PostgresServer* shared(std::string& why);
  ~PostgresServer();

  // A new empty database; returns its postgresql:// URL.
  std::string createDatabase();
  std::string urlOf(const std::string& database) const;
  // Stops the server (fast shutdown: clients are cut off) and starts it again on
  // the same folder and socket, for tests of what a node does meanwhile.
  void stopServer();
  void startServer();

 private:
  PostgresServer() = default;
  bool start(std::string& why);

  std::filesystem::path dir_;
  std::string pgCtl_;    // pg_ctl -D <data>
  std::string options_;  // the postmaster's options
  int watchdogPipe_ = -1;
  int watchdogPid_ = -1;
  int databases_ = 0;
};

// The folder of PostgreSQL's server programs (initdb, pg_ctl); empty when not installed.
std::filesystem::path postgresBinaries();

}  // namespace ludo::server::testing
