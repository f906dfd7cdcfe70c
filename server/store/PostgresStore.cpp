// PostgreSQL backend of the Store.
//
// Index: [SECTION] Schema, [SECTION] Statements, [SECTION] Transaction,
// [SECTION] Store. The primitives are SqlTx's, the tables StoreSchema's.
#include "server/store/PostgresStore.h"

#include <spdlog/spdlog.h>
#include <pqxx/pqxx>

#include <chrono>
#include <random>
#include <thread>
#include <unordered_map>

#include "server/net/Metrics.h"
#include "server/store/OpenStore.h"
#include "server/store/SqlTx.h"
#include "server/store/StoreSchema.h"

namespace ludo::server {

namespace {

// [SECTION] Schema
// The tables are StoreSchema's; the version lives in the table schema_version.

// Taken while migrating, so nodes that start together run each step once.
constexpr std::int64_t kMigrationLock = 0x4C55444F;  // "LUDO"

// [SECTION] Statements
// Statements are prepared once per connection, named after the order in which
// the connection first met them, and found again by the SQL text's address.
class StatementNames {
 public:
  const std::string& name(pqxx::connection& connection, const char* sql) {
    auto found = names_.find(sql);
    if (found == names_.end()) {
      std::string name = "s" + std::to_string(names_.size());
      connection.prepare(name, sql);
      found = names_.emplace(sql, std::move(name)).first;
    }
    return found->second;
  }

 private:
  std::unordered_map<const char*, std::string> names_;
};

// One statement's rows, all read when run() returns.
class PostgresRows {
 public:
  explicit PostgresRows(pqxx::result result) : result_(std::move(result)) {}

  bool next() { return ++row_ < static_cast<int>(result_.size()); }
  std::int64_t affected() const { return result_.affected_rows(); }

  std::string text(int i) const { return result_[row_][i].c_str(); }
  std::string textOrEmpty(int i) const { return result_[row_][i].is_null() ? std::string() : text(i); }
  std::int64_t int64(int i) const { return result_[row_][i].as<std::int64_t>(); }
  int int32(int i) const { return result_[row_][i].as<int>(); }
  bool flag(int i) const { return result_[row_][i].as<bool>(); }
  int count() const { return static_cast<int>(result_.columns()); }

 private:
  pqxx::result result_;
  int row_ = -1;
};

// [SECTION] Transaction
// The open transaction as SqlTx runs its statements on it.
struct PostgresDb {
  // The row lock makes a concurrent change of the same balance wait for
  // this one, and then fail to serialize, rather than both going through.
  static constexpr const char* kLockedBalance = "SELECT coins FROM players WHERE id = $1 FOR UPDATE";
  static constexpr const char* kFriendIds = "SELECT friend_id FROM friends WHERE account_id = $1 ORDER BY added";

  template <class... Args>
  PostgresRows run(const char* sql, const Args&... args) {
    return PostgresRows(work.exec_prepared(names.name(connection, sql), args...));
  }

  pqxx::connection& connection;
  pqxx::transaction_base& work;
  StatementNames& names;
};

using WriteWork = pqxx::transaction<pqxx::isolation_level::serializable, pqxx::read_write>;
using ReadWork = pqxx::transaction<pqxx::isolation_level::repeatable_read, pqxx::read_only>;

// A short random pause before a transaction runs again, longer with each try,
// so the transactions that collided do not collide again in step.
void backOff(int attempt) {
  thread_local std::minstd_rand random(std::random_device{}());
  const int limitUs = std::min(100 * attempt, 10000);
  std::this_thread::sleep_for(std::chrono::microseconds(random() % limitUs));
}

}  // namespace

// [SECTION] Store

struct PostgresConnection {
  explicit PostgresConnection(const std::string& url) : connection(url) {}
  pqxx::connection connection;
  StatementNames statements;
};

std::unique_ptr<PostgresStore> PostgresStore::open(const std::string& url, std::string& error, int connections) {
  std::unique_ptr<PostgresStore> store(new PostgresStore());
  store->url_ = url;
  try {
    for (int i = 0; i < std::max(1, connections); ++i)
      store->idle_.push_back(std::make_unique<PostgresConnection>(url));
    store->migrate();
    return store;
  } catch (const std::exception& e) {
    // libpq's messages name the host and user but never the password.
    error = "cannot open the database " + redactedStoreUrl(url) + ": " + e.what();
    return nullptr;
  }
}

PostgresStore::PostgresStore() = default;
PostgresStore::~PostgresStore() = default;

void PostgresStore::migrate() {
  auto lease = take();
  pqxx::work work(lease->connection);
  work.exec_params("SELECT pg_advisory_xact_lock($1)", kMigrationLock);
  work.exec("CREATE TABLE IF NOT EXISTS schema_version(version INTEGER NOT NULL)");
  const auto found = work.exec("SELECT version FROM schema_version");
  int version = found.empty() ? 0 : found[0][0].as<int>();
  if (found.empty()) work.exec("INSERT INTO schema_version(version) VALUES(0)");
  const auto& steps = schemaMigrations(SqlDialect::Postgres);
  const int latest = static_cast<int>(steps.size());
  refuseNewerSchema(version, latest);
  for (; version < latest; ++version) work.exec(steps[static_cast<std::size_t>(version)]);
  work.exec_params("UPDATE schema_version SET version = $1", latest);
  work.commit();
  giveBack(std::move(lease));
}

std::unique_ptr<PostgresConnection> PostgresStore::take() {
  std::unique_lock lock(poolMutex_);
  poolFree_.wait(lock, [&] { return !idle_.empty(); });
  auto connection = std::move(idle_.back());
  idle_.pop_back();
  return connection;
}

void PostgresStore::giveBack(std::unique_ptr<PostgresConnection> connection) {
  {
    std::lock_guard lock(poolMutex_);
    idle_.push_back(std::move(connection));
  }
  poolFree_.notify_one();
}

TxOutcome PostgresStore::transact(TxKind kind, const std::function<bool(StoreTx&)>& body) {
  auto lease = take();
  TxOutcome outcome = TxOutcome::Failed;
  for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
    try {
      if (!lease->connection.is_open()) lease = std::make_unique<PostgresConnection>(url_);
      std::unique_ptr<pqxx::transaction_base> work;
      if (kind == TxKind::Write)
        work = std::make_unique<WriteWork>(lease->connection);
      else
        work = std::make_unique<ReadWork>(lease->connection);
      PostgresDb db{lease->connection, *work, lease->statements};
      SqlTx<PostgresDb> tx(db);
      const bool commit = body(tx);
      if (commit && kind == TxKind::Write) {
        const auto started = std::chrono::steady_clock::now();
        work->commit();
        serverMetrics().storeCommit.observe(std::chrono::steady_clock::now() - started);
      } else if (commit) {
        work->commit();
      } else {
        work->abort();
      }
      outcome = commit ? TxOutcome::Committed : TxOutcome::RolledBack;
      break;
    } catch (const pqxx::serialization_failure&) {
      // Another transaction changed what this one read: run it again on fresh data.
      if (attempt == kMaxAttempts) spdlog::error("store: gave up after {} serialization failures", attempt);
      backOff(attempt);
    } catch (const pqxx::deadlock_detected&) {
      if (attempt == kMaxAttempts) spdlog::error("store: gave up after {} deadlocks", attempt);
      backOff(attempt);
    } catch (const pqxx::broken_connection& e) {
      // A fresh connection for the next transaction; this one's fate is unknown.
      spdlog::error("store: lost the database connection: {}", e.what());
      try {
        lease = std::make_unique<PostgresConnection>(url_);
      } catch (const std::exception&) {
        // Tried again at the next transaction.
      }
      break;
    } catch (const std::exception& e) {
      spdlog::error("store: transaction rolled back: {}", e.what());
      break;
    }
  }
  giveBack(std::move(lease));
  return outcome;
}

}  // namespace ludo::server
