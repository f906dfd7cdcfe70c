// The PostgreSQL backend of the Store (libpqxx), for nodes that share one
// database: `ludo-server --store postgresql://...`. A small pool of
// connections; write transactions run SERIALIZABLE and are run again when the
// database reports a serialization failure or deadlock, so two nodes spending
// the same coins at once never both succeed. Read transactions see one
// snapshot. Schema migrations run on open under an advisory lock, so nodes
// starting together migrate once. Thread-safe.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/store/Store.h"

namespace ludo::server {

struct PostgresConnection;

class PostgresStore final : public Store {
 public:
  // Connects `connections` times to `url` (a libpq URI, postgresql://...)
  // and migrates the schema. Returns nullptr with a reason in `error` (the
  // URL's password left out) when it cannot, including a database written by
  // a newer server.
  [[nodiscard]] static std::unique_ptr<PostgresStore> open(const std::string& url, std::string& error,
                                                           int connections = 4);
  ~PostgresStore() override;

  [[nodiscard]] TxOutcome transact(TxKind kind, const std::function<bool(StoreTx&)>& body) override;

  // How often a write transaction is tried before it counts as failed.
  static constexpr int kMaxAttempts = 100;

 private:
  PostgresStore();
  void migrate();
  std::unique_ptr<PostgresConnection> take();
  void giveBack(std::unique_ptr<PostgresConnection> connection);

  std::string url_;
  std::mutex poolMutex_;
  std::condition_variable poolFree_;
  std::vector<std::unique_ptr<PostgresConnection>> idle_;
};

}  // namespace ludo::server
