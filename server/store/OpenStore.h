// Picks and opens the Store a node was told to use: PostgreSQL for a
// postgresql:// (or postgres://) URL, the embedded SQLite file otherwise.
// The PostgreSQL backend (and libpq with it) links into ludo-server only,
// which registers it at start; the game's embedded server never does.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "server/store/SqliteStore.h"

namespace ludo::server {

struct StoreOptions {
  std::string location;              // empty: SQLite in `sqliteFile`; else a postgresql:// URL
  std::filesystem::path sqliteFile;  // the embedded database
  Durability durability = Durability::Full;
  int connections = 4;  // PostgreSQL connections kept open
};

bool isPostgresUrl(const std::string& location);

// Opens a PostgreSQL store (PostgresStore::open). Register before any store opens.
using PostgresOpener = std::unique_ptr<Store> (*)(const std::string& url, std::string& error, int connections);
void registerPostgresStore(PostgresOpener open);

// Null with a reason in `error` when the store cannot be used; a location
// that is neither empty nor a PostgreSQL URL is refused, and so is a
// PostgreSQL URL when no opener was registered.
[[nodiscard]] std::unique_ptr<Store> openStore(const StoreOptions& options, std::string& error);

// `url` with its password, if any, replaced by "***", for messages and logs.
std::string redactedStoreUrl(const std::string& url);

}  // namespace ludo::server
