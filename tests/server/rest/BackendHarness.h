// A real ludo-server backend for tests: the account, REST and social services
// over a fresh data directory, served over HTTPS on a loopback port with a
// self-signed certificate, a virtual clock the test advances, and a libcurl
// client that verifies the certificate. Used by the backend's tests.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/backend/BackendServices.h"
#include "server/config/BackendConfig.h"
#include "server/secrets/MailOutbox.h"

namespace ludo::server {
class HttpServer;
}

namespace ludo::server::testing {

struct Reply {
  long status = 0;  // 0: no answer arrived
  std::string body;
  std::string contentType;
  std::string retryAfter;       // the Retry-After header; empty when absent
  nlohmann::json json() const;  // discarded value when the body is not JSON
};

using Headers = std::vector<std::pair<std::string, std::string>>;

// A temporary directory removed with everything in it when the object dies.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class BackendHarness {
 public:
  explicit BackendHarness(BackendConfig config = BackendConfig::defaults(), Durability durability = Durability::Normal);
  ~BackendHarness();

  // [SECTION] Requests over HTTPS
  Reply get(const std::string& target, const Headers& headers = {});
  Reply post(const std::string& target, const nlohmann::json& body, const Headers& headers = {});
  Reply request(const std::string& method, const std::string& target, const std::string& body, const Headers& headers);
  // Shorthands for the game API: "Authorization" and "Content-Type" set as the client does.
  Reply game(const std::string& pathAndQuery, const std::string& authorization);
  Reply auth(const std::string& path, const nlohmann::json& body);
  // An account call, `POST /account/<call>`, with the session ticket when one is given.
  Reply account(const std::string& call, const nlohmann::json& body, const std::string& ticket = "");

  // [SECTION] Phone sign-up
  // The newest one-time password the outbox holds for `phone`; empty when none.
  std::string latestOtp(const std::string& phone) const;
  // Signs a new player up through every step (house referral code) and
  // returns the value of the Authorization header ("Bearer <token>").
  std::string signUp(const std::string& phone, const std::string& name = "Player");
  // The same for an existing player: phone entry, code, verification.
  std::string signIn(const std::string& phone);

  // [SECTION] Clock and parts
  void advance(std::chrono::seconds seconds) { nowMs_ += seconds.count() * 1000; }
  std::int64_t nowMs() const { return nowMs_; }
  BackendServices& services() { return *services_; }
  const std::filesystem::path& dataDir() const { return dir_.path(); }
  const std::string& baseUrl() const { return baseUrl_; }

 private:
  TempDir dir_;
  std::atomic<std::int64_t> nowMs_{1'800'000'000'000};
  std::unique_ptr<BackendServices> services_;
  std::unique_ptr<HttpServer> http_;
  std::thread ioThread_;
  std::string baseUrl_;
};

// The real ludo-server binary in a child process on a free loopback port,
// over HTTPS with the harness certificate, data in `dataDir`, `extraArgs`
// after the others. The address comes from its "listening on HOST:PORT"
// line; empty when it did not start within ten seconds or exited first. The
// destructor stops it with SIGTERM.
class LudoServerProcess {
 public:
  explicit LudoServerProcess(const std::filesystem::path& dataDir, const std::vector<std::string>& extraArgs = {});
  ~LudoServerProcess();
  void kill(int signal);  // sends `signal` and waits for the process to end
  const std::string& baseUrl() const { return baseUrl_; }
  std::string output() const;  // what it wrote to stdout and stderr so far
  // The exit code when the process ended on its own before listening.
  std::optional<int> exitCode() const { return exitCode_; }

 private:
  std::filesystem::path outputFile_;
  int pid_ = -1;
  std::string baseUrl_;
  std::optional<int> exitCode_;
};

// The PEM certificate and key the harness serves (made once per test process).
const std::filesystem::path& harnessCertificate();
const std::filesystem::path& harnessPrivateKey();

// One HTTPS request to `baseUrl` that verifies the harness certificate; at
// most 20 seconds. Any server, in this process or another.
Reply httpsRequest(const std::string& baseUrl, const std::string& method, const std::string& target,
                   const std::string& body, const Headers& headers);
// The newest one-time password for `phone` in an outbox directory; empty when none.
std::string latestOtpIn(const std::filesystem::path& outbox, const std::string& phone);
// For servers in other processes: signs `phone` up (house referral code) with
// the codes from `outbox`; returns the Authorization value, "Bearer " alone
// when it failed. gameAt sends one game API GET as the client does.
std::string signUpAt(const std::string& baseUrl, const std::filesystem::path& outbox, const std::string& phone);
Reply gameAt(const std::string& baseUrl, const std::string& target, const std::string& authorization);
// The players whose balance differs from the sum of their ledger, read in one
// transaction; nullopt when the read itself failed.
std::optional<std::vector<BalanceAudit>> balanceMismatches(Store& store);

}  // namespace ludo::server::testing
