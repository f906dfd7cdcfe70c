// The storage of ludo-server's account and REST services. Callers run their
// reads and writes as one transaction through transact(); a backend supplies
// the StoreTx primitives. SqliteStore is the embedded default, PostgresStore
// the one for several nodes.
#pragma once

#include <functional>
#include <string>

#include "server/store/StoreTx.h"

namespace ludo::server {

enum class TxKind { Read, Write };

enum class TxOutcome { Committed, RolledBack, Failed };

class Store {
 public:
  virtual ~Store() = default;

  // Runs `body` in one transaction. The body returns true to commit, false to
  // roll back. A storage failure inside it (StoreFailure or any other
  // exception) rolls back, logs the reason and yields Failed. A backend may
  // run `body` again after a conflict with another transaction (PostgreSQL
  // does), so a body sets its results afresh on every run.
  [[nodiscard]] virtual TxOutcome transact(TxKind kind, const std::function<bool(StoreTx&)>& body) = 0;
};

}  // namespace ludo::server
