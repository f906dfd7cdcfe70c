// The tables of both SQL backends, written once. The few words the two
// dialects spell differently stand in the text as {ID} (a row id that counts
// up), {INT64}, {FLAG} (a true/false column) and {FRIENDS_ADDED} (PostgreSQL
// keeps the order friends were added in a column; SQLite has its rowid), and
// schemaMigrations() fills them in. Used by SqliteStore.cpp and
// PostgresStore.cpp only.
#pragma once

#include <string>
#include <vector>

namespace ludo::server {

enum class SqlDialect { Sqlite, Postgres };

// The migration steps in `dialect`: step i moves the schema from version i to
// i + 1, so their count is the schema version this server writes.
const std::vector<std::string>& schemaMigrations(SqlDialect dialect);

}  // namespace ludo::server
