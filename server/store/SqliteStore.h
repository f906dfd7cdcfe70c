// The SQLite backend of the Store (SQLiteCpp): one database file in WAL mode,
// schema migrations on open, write transactions taken immediately so two
// writers never interleave. Thread-safe: transactions are serialised.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "server/store/Store.h"

namespace SQLite {
class Database;
}

namespace ludo::server {

struct SqliteStatements;

enum class Durability { Normal, Full };  // Full syncs the log on every commit

class SqliteStore final : public Store {
 public:
  // Opens (creating when missing) and migrates the database at `path`.
  // Returns nullptr with a reason in `error` when it cannot.
  [[nodiscard]] static std::unique_ptr<SqliteStore> open(const std::string& path,
                                                         Durability durability, std::string& error);
  ~SqliteStore() override;

  [[nodiscard]] TxOutcome transact(TxKind kind, const std::function<bool(StoreTx&)>& body) override;
  int schemaVersion() const;

 private:
  explicit SqliteStore(std::unique_ptr<SQLite::Database> db);
  void migrate();

  std::unique_ptr<SQLite::Database> db_;
  std::unique_ptr<SqliteStatements> statements_;
  std::mutex mutex_;
};

}  // namespace ludo::server
