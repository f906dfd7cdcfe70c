/*
 * Creates a throwaway database cluster with initdb, runs it through pg_ctl, and hands out URLs to
 * numbered databases on it. The first call of shared() runs start() and keeps its outcome for
 * later calls. start() finds the programs, makes the folder, stores the pg_ctl command and options
 * that stopServer() and startServer() use again, and forks the watchdog once the server is up. A
 * pipe links the two processes: closing this side's end, by the destructor or by process exit,
 * sets off the cleanup in the child.
 */
#include "tests/server/store/PostgresServer.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <pqxx/pqxx>

#include <cstdlib>
#include <stdexcept>

namespace ludo::server::testing {
namespace {

// Both the superuser that initdb creates and the user in the URLs from urlOf(), so the two must
// stay equal. The cluster uses trust authentication, which is why no URL carries a password.
constexpr const char* kUser = "ludo";

// The command as the user PostgreSQL accepts: ourselves, or nobody under root.
std::string asServerUser(const std::string& command) {
  if (::geteuid() != 0) return command;
  return "runuser -u nobody -- " + command;
}

int run(const std::string& command) { return std::system(command.c_str()); }

}  // namespace

std::filesystem::path postgresBinaries() {
  for (const char* dir : {"/usr/lib/postgresql/15/bin", "/usr/lib/postgresql/16/bin", "/usr/lib/postgresql/17/bin"})
    if (std::filesystem::exists(std::filesystem::path(dir) / "initdb")) return dir;
  return {};
}

PostgresServer* PostgresServer::shared(std::string& why) {
  static std::string failure;
  // The initialiser runs once even with concurrent callers. A false from start() is remembered as
  // null and its reason stays in `failure`, but an exception leaves the static uninitialised, so
  // the next call tries again.
  static std::unique_ptr<PostgresServer> server = [] {
    std::unique_ptr<PostgresServer> started(new PostgresServer());
    if (!started->start(failure)) started.reset();
    return started;
  }();
  why = failure;
  return server.get();
}

// Returns false where the machine lacks something, which lets callers skip, and throws once the
// server ought to work.
bool PostgresServer::start(std::string& why) {
  const auto bin = postgresBinaries();
  if (bin.empty()) {
    why = "PostgreSQL's server programs are not installed (scripts/setup installs postgresql)";
    return false;
  }
  if (::geteuid() == 0 && run("command -v runuser >/dev/null") != 0) {
    why = "running as root without runuser, and PostgreSQL refuses to run as root";
    return false;
  }
  std::string pattern = "/tmp/ludo-pg-XXXXXX";
  // mkdtemp writes the final name over the X's in place, so it needs a mutable buffer. The folder
  // is open to its owner alone, hence the chown under root.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  dir_ = pattern;
  if (::geteuid() == 0 && run("chown nobody " + dir_.string()) != 0)
    throw std::runtime_error("cannot hand " + dir_.string() + " to nobody");
  // server.log is written by the server's user, initdb.log by us.
  const std::string data = (dir_ / "data").string(), log = (dir_ / "server.log").string();
  const std::string initLog = (dir_ / "initdb.log").string();
  const std::string initdb = asServerUser((bin / "initdb").string() + " -D " + data + " -U " + kUser +
                                          " -A trust -E UTF8 --no-locale --no-sync >" + initLog + " 2>&1");
  if (run(initdb) != 0) throw std::runtime_error("initdb failed; see " + initLog);
  const std::string pgCtl = (bin / "pg_ctl").string() + " -D " + data;
  const std::string options = "-k " + dir_.string() + " -c listen_addresses= -c max_connections=200";
  pgCtl_ = pgCtl;
  options_ = options;
  startServer();
  // The watchdog waits for the write end to close, which happens when this
  // process ends for any reason, then stops the server and removes the folder.
  int fds[2];
  // Without O_CLOEXEC, programs started later, such as a server restarted by startServer(), would
  // inherit the write end, and the watchdog would wait on after this process had gone.
  if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
  const std::string stop = asServerUser(pgCtl + " -m immediate -w stop >/dev/null 2>&1");
  const std::string remove = "rm -rf " + dir_.string();
  watchdogPid_ = ::fork();
  if (watchdogPid_ == 0) {
    ::close(fds[1]);
    ::setsid();  // out of the test's process group, so a signal to the group leaves it to clean up
    char byte;
    // Nothing is ever written to the pipe, so read blocks until the last write end closes and then
    // returns 0.
    while (::read(fds[0], &byte, 1) > 0) {}
    run(stop);
    run(remove);
    ::_exit(0);
  }
  ::close(fds[0]);
  watchdogPipe_ = fds[1];
  return true;
}

PostgresServer::~PostgresServer() {
  // Still -1 when start() gave up early: there is no watchdog to wait for.
  if (watchdogPipe_ < 0) return;
  ::close(watchdogPipe_);
  // Waiting here means the server is stopped and the folder removed before the destructor returns.
  int status = 0;
  ::waitpid(watchdogPid_, &status, 0);
}

void PostgresServer::stopServer() {
  if (run(asServerUser(pgCtl_ + " -m fast -w stop >/dev/null")) != 0)
    throw std::runtime_error("the PostgreSQL server did not stop");
}

void PostgresServer::startServer() {
  const std::string log = (dir_ / "server.log").string();
  // -w holds the call until the server accepts connections, so a caller can connect at once. The
  // quotes pass the options to pg_ctl as one argument.
  if (run(asServerUser(pgCtl_ + " -l " + log + " -w -o '" + options_ + "' start >/dev/null")) != 0)
    throw std::runtime_error("the PostgreSQL server did not start; see " + log);
}

std::string PostgresServer::urlOf(const std::string& database) const {
  return std::string("postgresql://") + kUser + "@/" + database + "?host=" + dir_.string();
}

std::string PostgresServer::createDatabase() {
  const std::string name = "test" + std::to_string(++databases_);
  pqxx::connection admin(urlOf("postgres"));
  // PostgreSQL refuses CREATE DATABASE inside a transaction block, so this must be a
  // nontransaction.
  pqxx::nontransaction(admin).exec("CREATE DATABASE " + name);
  return urlOf(name);
}

}  // namespace ludo::server::testing
