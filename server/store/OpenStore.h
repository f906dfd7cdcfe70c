// Picks and opens the Store a node was told to use: PostgreSQL for a
// postgresql:// (or postgres://) URL, the embedded SQLite file otherwise.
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

// Null with a reason in `error` when the store cannot be used; a location
// that is neither empty nor a PostgreSQL URL is refused.
[[nodiscard]] std::unique_ptr<Store> openStore(const StoreOptions& options, std::string& error);

}  // namespace ludo::server
