/*
 * Builds the backend's services in dependency order and runs their HTTP routes on a worker pool.
 * open() checks the options, prepares the data folder and the store, purges expired rows, then
 * wires each service to the ones made before it; a failure on the way returns null.
 * registerHandlers() gives out three path prefixes whose requests run on the pool's threads. The
 * services and handlers refer into one heap-held Parts, so this object must outlive every handler
 * it has registered.
 */
#include "server/rest/BackendServices.h"

#include <sys/stat.h>

#include <spdlog/spdlog.h>

#include <chrono>

#include "protocol/RealtimeToken.h"
#include "server/accounts/AccountHttpHandler.h"
#include "server/accounts/AccountService.h"
#include "server/accounts/MailOutbox.h"
#include "server/accounts/Secrets.h"
#include "server/rest/RestService.h"
#include "server/social/SocialHttpHandler.h"
#include "server/social/SocialProvider.h"
#include "server/store/PooledHttpHandler.h"

namespace ludo::server {

// Members are destroyed in reverse order, so each one stands below what it is built from:
// `accounts`, for example, is built from `store` and `social`.
struct BackendServices::Parts {
  BackendConfig config;
  std::function<std::int64_t()> now;
  std::unique_ptr<Store> store;
  std::unique_ptr<MailOutbox> outbox;
  std::unique_ptr<SocialProvider> social;
  std::unique_ptr<AccountService> accounts;
  std::unique_ptr<RestService> rest;
  std::unique_ptr<AccountHttpHandler> accountHttp;
  std::unique_ptr<SocialHttpHandler> socialHttp;
  // Last member: its destructor finishes queued requests while the services still exist.
  std::unique_ptr<WorkerPool> pool;
};

BackendServices::BackendServices() : parts_(std::make_unique<Parts>()) {}

// After an early return from open() the pool is still null, and the reset does nothing.
BackendServices::~BackendServices() { parts_->pool.reset(); }

std::unique_ptr<BackendServices> BackendServices::open(BackendOptions options, std::string& error) {
  if (!sodiumReady()) {
    error = "libsodium could not be initialised";
    return nullptr;
  }
  // Refused before the data folder is touched, so a start without a secret leaves nothing on disk.
  if (options.realtimeSecret.empty()) {
    error = "the realtime secret is empty; realtime tokens could not be signed";
    return nullptr;
  }
  std::error_code fsError;
  std::filesystem::create_directories(options.dataDir, fsError);
  if (fsError) {
    error = "cannot create the data directory " + options.dataDir.string() + ": " + fsError.message();
    return nullptr;
  }
  ::chmod(options.dataDir.c_str(), 0700);

  std::unique_ptr<BackendServices> services(new BackendServices());
  // Parts stays at one heap address when the unique_ptr is returned, so the references handed out
  // below remain valid.
  Parts& p = *services->parts_;
  p.config = std::move(options.config);
  // An injected clock must also count milliseconds since 1970, because the token expiry below is
  // built from it.
  p.now = options.now ? options.now : [] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  };
  StoreOptions storeOptions;
  storeOptions.location = options.store;
  storeOptions.sqliteFile = options.dataDir / "backend.sqlite";
  storeOptions.durability = options.durability;
  // One connection per worker, so no request waits for another's connection.
  storeOptions.connections = std::max(1, options.workers);
  p.store = openStore(storeOptions, error);
  if (!p.store) return nullptr;
  // Expired secrets are dropped at every start so their tables do not grow without end.
  int purged = 0;
  if (p.store->transact(TxKind::Write, [&](StoreTx& tx) {
        purged = tx.purgeExpired(p.now());
        return true;
      }) == TxOutcome::Failed) {
    error = "the database could not be cleaned up at start";
    return nullptr;
  }
  if (purged > 0) spdlog::info("backend: removed {} expired sessions, codes and tokens", purged);
  p.outbox = std::make_unique<MailOutbox>(options.dataDir / "outbox");
  p.social = std::make_unique<SocialProvider>(p.config.socialUsers);

  // The lambda keeps its own copies of the secret and the clock, because `options` is gone once
  // open() has returned.
  const std::string secret = options.realtimeSecret;
  auto now = p.now;
  auto mint = [secret, now](const std::string& accountId, const std::string&) {
    const auto expiry =
        protocol::WallClock::time_point(std::chrono::milliseconds(now())) + protocol::kDefaultTokenLifetime;
    return protocol::mintRealtimeToken(secret, accountId, expiry);
  };
  p.accounts = std::make_unique<AccountService>(*p.store, *p.social, p.config, mint, p.now);
  p.accounts->setOutbox(p.outbox.get());
  p.rest = std::make_unique<RestService>(*p.store, p.config, *p.outbox, p.now);
  p.accountHttp = std::make_unique<AccountHttpHandler>(*p.accounts);
  p.socialHttp = std::make_unique<SocialHttpHandler>(*p.social, options.scheme);
  // Takes the same floor as the store's connections: with 0 workers configured there is still one
  // thread and one connection.
  p.pool = std::make_unique<WorkerPool>(std::max(1, options.workers));
  return services;
}

void BackendServices::registerHandlers(const std::function<void(std::string, HttpHandler)>& add) {
  Parts& p = *parts_;
  add("/account/", onWorkerPool(*p.pool, [&p](const HttpRequest& r) { return p.accountHttp->handle(r); }));
  add("/api/", onWorkerPool(*p.pool, [&p](const HttpRequest& r) { return p.rest->handle(r); }));
  add("/social/", onWorkerPool(*p.pool, [&p](const HttpRequest& r) { return p.socialHttp->handle(r); }));
}

AccountService& BackendServices::accounts() { return *parts_->accounts; }
RestService& BackendServices::rest() { return *parts_->rest; }
SocialProvider& BackendServices::social() { return *parts_->social; }
Store& BackendServices::store() { return *parts_->store; }
MailOutbox& BackendServices::outbox() { return *parts_->outbox; }
const BackendConfig& BackendServices::config() const { return parts_->config; }

}  // namespace ludo::server
