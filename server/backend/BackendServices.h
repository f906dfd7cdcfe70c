// The account backend, the REST backend and the local social provider put
// together over one data directory: the store (the SQLite file there, or
// PostgreSQL), the mail outbox, the worker pool and the HTTP handlers with
// their path prefixes. ludo-server's main, the embedded server and the
// backend tests all build it the same way.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "server/config/BackendConfig.h"
#include "server/net/HttpExchange.h"
#include "server/rest/SharedRateCounters.h"
#include "server/store/OpenStore.h"

namespace ludo::server {

class AccountService;
class RestService;
class SocialProvider;
class MailOutbox;

struct BackendOptions {
  std::filesystem::path dataDir;  // holds backend.sqlite and outbox/
  std::string store;              // empty: backend.sqlite; else a postgresql:// URL
  BackendConfig config = BackendConfig::defaults();
  std::string realtimeSecret;  // signs realtime tokens; must not be empty
  Durability durability = Durability::Full;
  int workers = 4;
  std::function<std::int64_t()> now;                   // Unix ms; empty: the system clock
  std::string scheme = "https";                        // how clients reach the server (picture addresses)
  std::shared_ptr<SharedRateCounters> sharedCounters;  // a cluster's rate-limit counts; null: in memory
};

class BackendServices {
 public:
  // Opens the database and outbox under `options.dataDir`. Null with a
  // reason in `error` when the directory or database cannot be used.
  [[nodiscard]] static std::unique_ptr<BackendServices> open(BackendOptions options, std::string& error);
  ~BackendServices();

  // Calls `add(prefix, handler)` for "/account/", "/api/" and "/social/".
  // Handlers answer from the worker pool; they may be called on any thread.
  void registerHandlers(const std::function<void(std::string, HttpHandler)>& add);

  AccountService& accounts();
  RestService& rest();
  SocialProvider& social();
  Store& store();
  MailOutbox& outbox();
  const BackendConfig& config() const;

 private:
  BackendServices();
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace ludo::server
