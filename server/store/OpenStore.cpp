#include "server/store/OpenStore.h"

namespace ludo::server {

namespace {
PostgresOpener postgresOpener = nullptr;
}  // namespace

void registerPostgresStore(PostgresOpener open) { postgresOpener = open; }

std::string redactedStoreUrl(const std::string& url) {
  std::string shown = url;
  // postgresql://user:password@host/...: the password sits between the first
  // ':' after the scheme and the '@' that ends the user part.
  const auto scheme = shown.find("://");
  if (scheme != std::string::npos) {
    const auto authorityEnd = shown.find_first_of("/?", scheme + 3);
    const auto at = shown.rfind('@', authorityEnd == std::string::npos ? shown.size() : authorityEnd);
    const auto colon = shown.find(':', scheme + 3);
    if (at != std::string::npos && at >= scheme + 3 && colon != std::string::npos && colon < at)
      shown = shown.substr(0, colon + 1) + "***" + shown.substr(at);
  }
  // ...?password=secret&...
  for (auto key = shown.find("password="); key != std::string::npos; key = shown.find("password=", key + 1)) {
    const auto value = key + 9, end = shown.find('&', value);
    shown.replace(value, (end == std::string::npos ? shown.size() : end) - value, "***");
  }
  return shown;
}

bool isPostgresUrl(const std::string& location) {
  return location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0;
}

std::unique_ptr<Store> openStore(const StoreOptions& options, std::string& error) {
  if (options.location.empty()) return SqliteStore::open(options.sqliteFile.string(), options.durability, error);
  if (isPostgresUrl(options.location)) {
    if (postgresOpener) return postgresOpener(options.location, error, options.connections);
    error = "--store " + redactedStoreUrl(options.location) +
            ": this program keeps its data in SQLite only; PostgreSQL stores are ludo-server's";
    return nullptr;
  }
  error = "--store wants a postgresql://USER@HOST:PORT/DATABASE address, not \"" + redactedStoreUrl(options.location) +
          "\"";
  return nullptr;
}

}  // namespace ludo::server
