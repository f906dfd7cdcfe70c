// The SQLite backend of the Store (SQLiteCpp): one database file in WAL mode,
// schema migrations on open. Write transactions go through one connection;
// those that queue up while a commit syncs are committed together (one sync
// for the group, each in its own savepoint). Read transactions use a few
// read-only connections, so a reader never waits for a writer. Thread-safe.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/store/Store.h"

namespace SQLite {
class Database;
}

namespace ludo::server {

struct SqliteConnection;

enum class Durability { Normal, Full };  // Full syncs the log on every commit

class SqliteStore final : public Store {
 public:
  // Opens (creating when missing) and migrates the database at `path`, with
  // `readers` read-only connections beside the writing one (none for
  // ":memory:"). Returns nullptr with a reason in `error` when it cannot.
  [[nodiscard]] static std::unique_ptr<SqliteStore> open(const std::string& path, Durability durability,
                                                         std::string& error, int readers = 4);
  ~SqliteStore() override;

  [[nodiscard]] TxOutcome transact(TxKind kind, const std::function<bool(StoreTx&)>& body) override;
  int schemaVersion() const;

 private:
  struct PendingWrite;

  SqliteStore();
  void migrate();
  SqliteConnection& readerConnection();
  TxOutcome transactWrite(const std::function<bool(StoreTx&)>& body);
  void runBatch(const std::vector<PendingWrite*>& batch);

  std::unique_ptr<SqliteConnection> writer_;
  std::vector<std::unique_ptr<SqliteConnection>> readers_;
  std::atomic<unsigned> nextReader_{0};
  std::mutex queueMutex_;
  std::condition_variable batchDone_;
  std::vector<PendingWrite*> queue_;
  bool leading_ = false;
};

}  // namespace ludo::server
