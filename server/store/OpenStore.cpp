#include "server/store/OpenStore.h"

#include "server/store/PostgresStore.h"

namespace ludo::server {

bool isPostgresUrl(const std::string& location) {
  return location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0;
}

std::unique_ptr<Store> openStore(const StoreOptions& options, std::string& error) {
  if (options.location.empty()) return SqliteStore::open(options.sqliteFile.string(), options.durability, error);
  if (isPostgresUrl(options.location)) return PostgresStore::open(options.location, error, options.connections);
  error = "--store wants a postgresql://USER@HOST:PORT/DATABASE address, not \"" + redactedStoreUrl(options.location) +
          "\"";
  return nullptr;
}

}  // namespace ludo::server
