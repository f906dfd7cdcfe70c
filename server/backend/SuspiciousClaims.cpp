/*
 * Reads the flagged players from the store in one read transaction and formats them as
 * tab-separated text under a header line. An empty location selects the SQLite file in the data
 * directory, which must already exist; otherwise the location goes to openStore(). Failures come
 * back as nullopt with a reason, while a store with no flagged players still gives the header.
 */
#include "server/backend/SuspiciousClaims.h"

#include <ctime>
#include <sstream>

#include "server/store/OpenStore.h"

namespace ludo::server {

namespace {
std::string utcTime(std::int64_t unixMs) {
  // Whole seconds are enough here: 1999 ms becomes 1 and prints as 1970-01-01 00:00:01.
  const std::time_t seconds = static_cast<std::time_t>(unixMs / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
  return text;
}
// Names stored before control characters were refused must not forge lines.
std::string printable(std::string text) {
  // A tab or newline in a name would shift columns or start a false row. The cast keeps UTF-8
  // bytes from 0x80 up, which are negative where char is signed, from being replaced.
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return text;
}
}  // namespace

std::optional<std::string> suspiciousClaimsReport(const std::filesystem::path& dataDir,
                                                  const std::string& storeLocation, std::string& error) {
  std::unique_ptr<Store> store;
  if (storeLocation.empty()) {
    const auto file = dataDir / "backend.sqlite";
    std::error_code ec;
    // Checked before opening, so a mistyped directory is reported. The error_code overload does
    // not throw; a path that cannot be examined counts as no database.
    if (!std::filesystem::is_regular_file(file, ec)) {
      error = "no database at " + file.string();  // and none is made here
      return std::nullopt;
    }
    store = SqliteStore::open(file.string(), Durability::Normal, error, 0);
  } else {
    // One connection is enough, as the report runs a single transaction.
    store = openStore({storeLocation, {}, Durability::Normal, 1}, error);
  }
  if (!store) return std::nullopt;
  std::vector<SuspiciousClaims> rows;
  if (store->transact(TxKind::Read, [&](StoreTx& tx) {
        rows = tx.suspiciousClaims();
        return true;
      }) == TxOutcome::Failed) {
    error = "the database could not be read";
    return std::nullopt;
  }
  std::ostringstream out;
  out << "player\ttoo_early\tover_cap\tlast_utc\tphone\tname\n";
  for (const SuspiciousClaims& row : rows)
    out << row.playerId << '\t' << row.tooEarly << '\t' << row.overCap << '\t' << utcTime(row.lastMs) << '\t'
        << printable(row.phone) << '\t' << printable(row.name) << '\n';
  return out.str();
}

}  // namespace ludo::server
