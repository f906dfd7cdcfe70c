// SQLite backend of the Store.
//
// Index: [SECTION] Statements, [SECTION] Store, [SECTION] Group commit.
// The primitives are SqlTx's, the tables StoreSchema's.
#include "server/store/SqliteStore.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <spdlog/spdlog.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <unordered_map>

#include "server/net/Metrics.h"
#include "server/store/SqlTx.h"
#include "server/store/StoreSchema.h"

namespace ludo::server {

namespace {

// [SECTION] Statements
// Prepared statements are kept per SQL text and reset before each use, so a
// hot request compiles no SQL. The shared texts number their parameters $1,
// $2, ...; SQLite reads those as names, so they are prepared as ?1, ?2, ...
// (no statement holds a '$' anywhere else).
class StatementCache {
 public:
  explicit StatementCache(SQLite::Database& db) : db_(db) {}

  SQLite::Statement& get(const char* sql) {
    auto found = cache_.find(sql);
    if (found == cache_.end()) {
      std::string text = sql;
      std::replace(text.begin(), text.end(), '$', '?');
      found = cache_.emplace(sql, std::make_unique<SQLite::Statement>(db_, text)).first;
    }
    SQLite::Statement& statement = *found->second;
    statement.reset();
    statement.clearBindings();
    return statement;
  }

  // Ends every statement's pending read before the transaction ends. Never
  // throws: a statement whose last step failed reports that failure again on
  // reset, and stopping there would leave the others holding a read open.
  void resetAll() {
    // Many lookups step once and stop on their row, so their statements are still mid-read when
    // the body returns. The return code is dropped because the failure was already thrown when the
    // step was made.
    for (auto& [sql, statement] : cache_) (void)statement->tryReset();
  }

 private:
  SQLite::Database& db_;
  // Held by pointer so a rehash moves only the pointers and not the statements that callers hold
  // references to.
  std::unordered_map<const char*, std::unique_ptr<SQLite::Statement>> cache_;
};

// One statement's rows; the statement has taken its first step (and so
// done its work) when run() returns.
class SqliteRows {
 public:
  SqliteRows(SQLite::Statement& q, const SQLite::Database& db) : q_(q), hasRow_(q.executeStep()) {
    if (!hasRow_) changes_ = db.getChanges();
  }

  bool next() {
    if (first_) {
      first_ = false;
      return hasRow_;
    }
    return hasRow_ && (hasRow_ = q_.executeStep());
  }
  std::int64_t affected() const { return changes_; }

  std::string text(int i) const { return q_.getColumn(i).getString(); }
  std::string textOrEmpty(int i) const { return q_.getColumn(i).isNull() ? std::string() : text(i); }
  std::int64_t int64(int i) const { return q_.getColumn(i).getInt64(); }
  int int32(int i) const { return q_.getColumn(i).getInt(); }
  bool flag(int i) const { return q_.getColumn(i).getInt() != 0; }
  int count() const { return q_.getColumnCount(); }

 private:
  SQLite::Statement& q_;
  bool hasRow_;
  bool first_ = true;
  std::int64_t changes_ = 0;
};

void bindValue(SQLite::Statement& q, int index, const std::string& text) { q.bind(index, text); }
void bindValue(SQLite::Statement& q, int index, const char* text) {
  if (text == nullptr)
    q.bind(index);
  else
    q.bind(index, text);
}
void bindValue(SQLite::Statement& q, int index, int value) { q.bind(index, value); }
void bindValue(SQLite::Statement& q, int index, std::int64_t value) { q.bind(index, static_cast<int64_t>(value)); }
void bindValue(SQLite::Statement& q, int index, bool value) { q.bind(index, value ? 1 : 0); }

// The open transaction as SqlTx runs its statements on it.
struct SqliteDb {
  // One connection writes, so nobody else can change the row before this
  // transaction ends.
  static constexpr const char* kLockedBalance = "SELECT coins FROM players WHERE id = $1";
  static constexpr const char* kFriendIds = "SELECT friend_id FROM friends WHERE account_id = $1 ORDER BY rowid";

  template <class... Args>
  SqliteRows run(const char* sql, const Args&... args) {
    SQLite::Statement& q = statements.get(sql);
    int index = 0;
    (bindValue(q, ++index, args), ...);
    return SqliteRows(q, db);
  }

  SQLite::Database& db;
  StatementCache& statements;
};

}  // namespace

// [SECTION] Store

struct SqliteConnection {
  // The cache is built from the member `db`, not from the parameter, which has been moved from by
  // then. That works because members are initialised in the order they are declared.
  explicit SqliteConnection(std::unique_ptr<SQLite::Database> database) : db(std::move(database)), cache(*db) {}
  std::unique_ptr<SQLite::Database> db;
  StatementCache cache;  // declared after db: statements finish before their database closes
  // Held for a whole transaction, not for a single query: the connection has one transaction at a
  // time, and its cached statements are shared by all who use it.
  std::mutex mutex;
};

// Builds the store in a fixed order: the writer connection and its settings, then the migrations,
// then the read-only connections. Any exception on the way ends in nullptr with a message in
// `error`, and the connections made so far are closed.
std::unique_ptr<SqliteStore> SqliteStore::open(const std::string& path, Durability durability, std::string& error,
                                               int readers) {
  // The file holds phone numbers and balances: readable by the server's user only.
  // SQLite gives its log files the same mode.
  const bool inMemory = path == ":memory:";
  if (!inMemory) {
    // Creating the file here sets its mode before SQLite writes anything to it; the mode has no
    // effect on a file that already exists. A failure is passed over because SQLite then fails to
    // open the path itself and reports why.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // Closed before SQLite opens the file, since closing any descriptor of a file drops the POSIX
    // locks the process holds on it.
    if (fd >= 0) ::close(fd);
  }
  try {
    auto db = std::make_unique<SQLite::Database>(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    // Waits up to five seconds for a lock held by another connection instead of failing at once.
    // It is set first so that the switch to WAL can wait as well.
    db->setBusyTimeout(5000);
    // In WAL mode readers keep their snapshot while the writer commits, which is what makes
    // separate reader connections worthwhile.
    db->exec("PRAGMA journal_mode = WAL");
    // FULL syncs the log on every commit. NORMAL skips that sync, so a power cut can lose the
    // latest commits but leaves the database consistent.
    db->exec(durability == Durability::Full ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = NORMAL");
    // SQLite leaves foreign keys off by default and the setting belongs to the connection. The
    // readers do not set it because they cannot write.
    db->exec("PRAGMA foreign_keys = ON");
    std::unique_ptr<SqliteStore> store(new SqliteStore());
    store->writer_ = std::make_unique<SqliteConnection>(std::move(db));
    // Runs before the readers are opened, so they never meet a file without its tables.
    store->migrate();
    // Every connection to ":memory:" would get an empty database of its own, so an in-memory store
    // has no readers and transact sends its reads to the writer. The same happens when `readers`
    // is 0.
    for (int i = 0; i < (inMemory ? 0 : readers); ++i) {
      auto reader = std::make_unique<SQLite::Database>(path, SQLite::OPEN_READONLY);
      reader->setBusyTimeout(5000);
      store->readers_.push_back(std::make_unique<SqliteConnection>(std::move(reader)));
    }
    return store;
  } catch (const std::exception& e) {
    error = "cannot open the database " + path + ": " + e.what();
    return nullptr;
  }
}

SqliteStore::SqliteStore() = default;

// Defined here because SqliteConnection is a complete type only in this file, and deleting the
// connections needs the full type.
SqliteStore::~SqliteStore() = default;

// user_version is a number SQLite keeps in the database header; a new file has 0. The lock is
// released on return, so migrate can call this before it uses the writer.
int SqliteStore::schemaVersion() const {
  std::lock_guard lock(writer_->mutex);
  return writer_->db->execAndGet("PRAGMA user_version").getInt();
}

// The schema version is SQLite's user_version.
void SqliteStore::migrate() {
  const auto& steps = schemaMigrations(SqlDialect::Sqlite);
  const int latest = static_cast<int>(steps.size());
  int version = schemaVersion();
  refuseNewerSchema(version, latest);
  for (; version < latest; ++version) {
    SQLite::Transaction tx(*writer_->db, SQLite::TransactionBehavior::IMMEDIATE);
    writer_->db->exec(steps[static_cast<std::size_t>(version)]);
    writer_->db->exec("PRAGMA user_version = " + std::to_string(version + 1));
    tx.commit();
  }
}

// A free reader when one is idle, else the next in turn.
SqliteConnection& SqliteStore::readerConnection() {
  for (auto& reader : readers_)
    if (reader->mutex.try_lock()) {
      // The lock is only a probe. The caller takes the mutex again, and if another thread got
      // there first it waits its turn.
      reader->mutex.unlock();
      return *reader;
    }
  // Needs at least one reader, or the modulo divides by zero; transact checks for that before
  // calling.
  return *readers_[nextReader_++ % readers_.size()];
}

TxOutcome SqliteStore::transact(TxKind kind, const std::function<bool(StoreTx&)>& body) {
  if (kind == TxKind::Write) return transactWrite(body);
  SqliteConnection& c = readers_.empty() ? *writer_ : readerConnection();
  std::lock_guard lock(c.mutex);
  try {
    c.db->exec("BEGIN");
  } catch (const std::exception& e) {
    spdlog::error("store: cannot begin a transaction: {}", e.what());
    return TxOutcome::Failed;
  }
  try {
    SqliteDb db{*c.db, c.cache};
    SqlTx<SqliteDb> tx(db);
    const bool commit = body(tx);
    c.cache.resetAll();
    c.db->exec(commit ? "COMMIT" : "ROLLBACK");
    return commit ? TxOutcome::Committed : TxOutcome::RolledBack;
  } catch (const std::exception& e) {
    spdlog::error("store: transaction rolled back: {}", e.what());
    try {
      c.cache.resetAll();
      c.db->exec("ROLLBACK");
    } catch (const std::exception&) {
      // The transaction is already gone when SQLite rolled it back itself.
    }
    return TxOutcome::Failed;
  }
}

// [SECTION] Group commit
// Writers that arrive while a commit is syncing wait in a queue; the next
// free writer runs the whole queue in one SQLite transaction, each body in
// its own savepoint, and syncs once. A body's rollback or failure undoes only
// its savepoint. Nobody hears "committed" before the shared COMMIT is done,
// and a failed COMMIT fails every body of the batch.

struct SqliteStore::PendingWrite {
  const std::function<bool(StoreTx&)>* body = nullptr;
  TxOutcome outcome = TxOutcome::Failed;
  // Guarded by queueMutex_. The leader fills in `outcome` without that lock, so it may be read
  // only once `done` has been seen under it.
  bool done = false;
};

// Each caller queues its write and then either leads a batch or waits for one. If A leads alone
// while B and C arrive, both wait; when A is done, whichever wakes first runs B and C together and
// the other finds its write finished. A body must not start another write on the same store: it
// would wait for the batch that it is itself part of.
TxOutcome SqliteStore::transactWrite(const std::function<bool(StoreTx&)>& body) {
  PendingWrite mine;
  mine.body = &body;
  std::unique_lock lock(queueMutex_);
  queue_.push_back(&mine);
  // A loop, because a wake-up may be spurious or announce a batch this write was not in. In that
  // case the thread tries to lead the next one.
  while (!mine.done) {
    if (!leading_) {
      leading_ = true;
      std::vector<PendingWrite*> batch;
      // Takes everything queued so far, this thread's own write included, and leaves an empty
      // queue for those who arrive during the batch.
      batch.swap(queue_);
      // Released while the batch runs; otherwise no one could queue up and each commit would carry
      // a single write.
      lock.unlock();
      const auto started = std::chrono::steady_clock::now();
      runBatch(batch);
      // One observation per batch, covering the wait for the writer, all the bodies and the
      // COMMIT.
      serverMetrics().storeCommit.observe(std::chrono::steady_clock::now() - started);
      lock.lock();
      for (PendingWrite* write : batch) write->done = true;
      // Cleared before the wake-up and under the same lock, so a waiting thread whose write was
      // not in this batch can take the lead.
      leading_ = false;
      batchDone_.notify_all();
    } else {
      batchDone_.wait(lock);
    }
  }
  return mine.outcome;
}

void SqliteStore::runBatch(const std::vector<PendingWrite*>& batch) {
  SqliteConnection& c = *writer_;
  std::lock_guard lock(c.mutex);
  try {
    // Taken at once, so a read-then-write never fails halfway when another
    // process holds the file.
    c.db->exec("BEGIN IMMEDIATE");
  } catch (const std::exception& e) {
    spdlog::error("store: cannot begin a transaction: {}", e.what());
    for (PendingWrite* write : batch) write->outcome = TxOutcome::Failed;
    return;
  }
  bool intact = true;  // false once SQLite dropped the transaction itself
  for (PendingWrite* write : batch) {
    if (!intact) {
      write->outcome = TxOutcome::Failed;
      continue;
    }
    try {
      c.db->exec("SAVEPOINT body");
      SqliteDb db{*c.db, c.cache};
      SqlTx<SqliteDb> tx(db);
      const bool commit = (*write->body)(tx);
      c.cache.resetAll();
      if (!commit) c.db->exec("ROLLBACK TO body");
      c.db->exec("RELEASE body");
      write->outcome = commit ? TxOutcome::Committed : TxOutcome::RolledBack;
    } catch (const std::exception& e) {
      spdlog::error("store: transaction rolled back: {}", e.what());
      write->outcome = TxOutcome::Failed;
      try {
        c.cache.resetAll();
        c.db->exec("ROLLBACK TO body");
        c.db->exec("RELEASE body");
      } catch (const std::exception&) { intact = false; }
    }
  }
  try {
    if (!intact) throw StoreFailure("the transaction was lost");
    c.db->exec("COMMIT");
  } catch (const std::exception& e) {
    spdlog::error("store: commit failed: {}", e.what());
    try {
      c.db->exec("ROLLBACK");
    } catch (const std::exception&) {
      // Already rolled back by SQLite.
    }
    for (PendingWrite* write : batch) write->outcome = TxOutcome::Failed;
  }
}

}  // namespace ludo::server
