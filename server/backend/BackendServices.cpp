/*
 * Builds the store, the mail outbox, the account, REST and social services and their worker pools
 * in dependency order, and connects them to HTTP path prefixes. An account request is first
 * checked against its limits on the calling thread, then runs on the general pool or, if it hashes
 * a password, on the hashing pool, and its limit slots are settled before the answer goes out.
 * REST and social requests go straight to the general pool. Account and REST jobs also drive the
 * periodic removal of expired rows. All of it shares one Parts object, which jobs refer to without
 * owning it.
 */
#include "server/backend/BackendServices.h"

#include <sys/stat.h>

#include <spdlog/spdlog.h>

#include <atomic>
#include <chrono>

#include "protocol/AccountModels.h"
#include "protocol/RealtimeToken.h"
#include "server/accounts/AccountHttpHandler.h"
#include "server/accounts/AccountService.h"
#include "server/backend/AccountLimits.h"
#include "server/net/JsonExchange.h"
#include "server/rest/RestService.h"
#include "server/secrets/MailOutbox.h"
#include "server/secrets/Secrets.h"
#include "server/social/SocialHttpHandler.h"
#include "server/social/SocialProvider.h"
#include "server/store/PooledHttpHandler.h"

namespace ludo::server {

// Members are destroyed in reverse order, so a service must be declared after whatever it refers
// to: the accounts after the store and the social provider, the limits after the config.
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
  std::unique_ptr<AccountLimits> accountLimits;
  std::atomic<std::int64_t> nextPurgeMs{0};
  // Last members: their destructors finish queued requests while the services
  // still exist. Password hashing has a pool of its own, so that it never
  // holds up the game API.
  std::unique_ptr<WorkerPool> pool;
  std::unique_ptr<WorkerPool> hashPool;

  // Removes expired keys, codes and tokens once the service clock has passed
  // the next purge time; requests drive it, so only one worker runs it.
  void purgeWhenDue() {
    const std::int64_t now = this->now();
    std::int64_t due = nextPurgeMs.load();
    // Workers that see the same due time race on the exchange and one wins; the others return.
    // With purgeSeconds at 60 and the clock at 100000 ms, the next purge falls due at 160000 ms.
    // The time moves on before the purge runs, so a failed purge waits a full interval for its
    // next try.
    if (now < due || !nextPurgeMs.compare_exchange_strong(due, now + config.purgeSeconds * 1000)) return;
    int purged = 0;
    if (store->transact(TxKind::Write, [&](StoreTx& tx) {
          purged = tx.purgeExpired(now);
          return true;
        }) == TxOutcome::Failed)
      spdlog::warn("backend: expired keys and codes could not be removed; trying again next time");
    else if (purged > 0)
      spdlog::info("backend: removed {} expired sessions, codes and tokens", purged);
  }
};

namespace {

HttpResponse accountRefusal(int status, const std::string& message) {
  return modelAnswer(status, protocol::accounts::Refusal{accountErrorName(AccountError::Internal), message});
}

// Turns an exception into a 500 answer, so the job still reaches settle() and the responder. The
// client sees a fixed word, not the exception's text.
HttpResponse answerOrInternalError(const std::function<HttpResponse()>& call) {
  try {
    return call();
  } catch (const std::exception&) { return accountRefusal(500, "Exception"); }
}

}  // namespace

BackendServices::BackendServices() : parts_(std::make_unique<Parts>()) {}

// Both pools go first because their queued jobs hold a bare reference to Parts and use the
// services in it. On a half-built object from a failed open() the pools are still null and reset()
// does nothing.
BackendServices::~BackendServices() {
  parts_->hashPool.reset();
  parts_->pool.reset();
}

// Each early return drops what was built so far. The steps follow the dependencies: the config and
// clock are stored before anything that refers to them, and the pools come last, when every
// service a job could touch exists.
std::unique_ptr<BackendServices> BackendServices::open(BackendOptions options, std::string& error) {
  if (!sodiumReady()) {
    error = "libsodium could not be initialised";
    return nullptr;
  }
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
  Parts& p = *services->parts_;
  // Moved to its final place before any service is made, since AccountLimits keeps a reference to
  // this copy. Parts lives on the heap, so the address holds when the owning pointer is handed on.
  p.config = std::move(options.config);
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
  // Unlike the purges made later by requests, a failure here is fatal: a store that cannot be
  // written is noticed before the server takes requests.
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

  const std::string secret = options.realtimeSecret;
  auto now = p.now;
  // Captures its own copies of the secret and the clock, so it does not depend on `options`, which
  // ends with this call. The expiry follows the service clock, so a test clock moves it too.
  auto mint = [secret, now](const std::string& accountId, const std::string&) {
    const auto expiry =
        protocol::WallClock::time_point(std::chrono::milliseconds(now())) + protocol::kDefaultTokenLifetime;
    return protocol::mintRealtimeToken(secret, accountId, expiry);
  };
  p.accounts = std::make_unique<AccountService>(*p.store, *p.social, p.config, mint, p.now);
  // The account service gets a plain pointer; Parts keeps ownership of the outbox.
  p.accounts->setOutbox(p.outbox.get());
  p.rest = std::make_unique<RestService>(*p.store, p.config, *p.outbox, p.now, options.realtimeSecret,
                                         options.sharedCounters);
  p.accountHttp = std::make_unique<AccountHttpHandler>(*p.accounts);
  p.socialHttp = std::make_unique<SocialHttpHandler>(*p.social, options.scheme);
  p.accountLimits = std::make_unique<AccountLimits>(p.config, p.now, options.sharedCounters);
  // The purge above has just run, so the first one driven by requests is due a full interval
  // later.
  p.nextPurgeMs = p.now() + p.config.purgeSeconds * 1000;
  p.pool = std::make_unique<WorkerPool>(std::max(1, options.workers));
  p.hashPool = std::make_unique<WorkerPool>(std::max(1, p.config.passwordHashThreads));
  return services;
}

// The handlers keep a reference to Parts, so they must not be called once this object is
// destroyed.
void BackendServices::registerHandlers(const std::function<void(std::string, HttpHandler)>& add) {
  Parts& p = *parts_;
  add("/account/", [&p](HttpRequest request, HttpResponder respond) {
    // Limits are checked here on the I/O thread, so refused guesses never queue.
    auto admission = std::make_shared<AccountLimits::Admission>(p.accountLimits->admit(request));
    if (admission->refusal) return respond(*admission->refusal);
    const bool hashes = AccountLimits::hashesPassword(request);
    // Shared because the responder is needed in two places: inside the job, and below for the busy
    // answer when the job has already been moved away.
    auto respondOnce = std::make_shared<HttpResponder>(std::move(respond));
    auto job = [&p, admission, respondOnce, request = std::move(request)]() {
      p.purgeWhenDue();
      HttpResponse response = answerOrInternalError([&] { return p.accountHttp->handle(request); });
      // Settled before responding, so a client that signs in again right after its answer finds
      // the slots already given back.
      p.accountLimits->settle(*admission, response);
      (*respondOnce)(std::move(response));
    };
    if (!hashes) return p.pool->post(std::move(job));
    // The queue for hashing is bounded, so a burst of sign-ins gets a quick 503 instead of a long
    // wait. A negative setting becomes 0; cast directly to size_t it would turn into a huge bound.
    if (p.hashPool->tryPost(std::move(job), static_cast<std::size_t>(std::max(0, p.config.passwordHashQueue)))) return;
    HttpResponse busy = accountRefusal(503, "The service is busy; try again shortly");
    busy.headers.emplace_back("Retry-After", "1");
    // The 503 counts as not completed, so the slots taken by admit() are returned and a busy
    // server does not use up a player's attempts.
    p.accountLimits->settle(*admission, busy);
    (*respondOnce)(std::move(busy));
  });
  add("/api/", onWorkerPool(*p.pool, [&p](const HttpRequest& r) {
        p.purgeWhenDue();
        return p.rest->handle(r);
      }));
  // Social calls neither trigger the purge nor pass through the account limits.
  add("/social/", onWorkerPool(*p.pool, [&p](const HttpRequest& r) { return p.socialHttp->handle(r); }));
}

AccountService& BackendServices::accounts() { return *parts_->accounts; }
RestService& BackendServices::rest() { return *parts_->rest; }
SocialProvider& BackendServices::social() { return *parts_->social; }
Store& BackendServices::store() { return *parts_->store; }
MailOutbox& BackendServices::outbox() { return *parts_->outbox; }
const BackendConfig& BackendServices::config() const { return parts_->config; }

}  // namespace ludo::server
