/*
 * Loads the players first, then walks the ledger once, adding each row to its player's sum and to
 * the list for its reason. Balance and sum come from different tables, so a test can hold one
 * against the other.
 */
#include "tests/e2e/ServerLedger.h"

#include <sqlite3.h>

namespace ludo::e2e {

std::vector<ServerPlayer> readServerPlayers(const std::filesystem::path& serverData) {
  std::vector<ServerPlayer> players;
  sqlite3* db = nullptr;
  const std::string file = (serverData / "backend.sqlite").string();
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    // SQLite usually hands out a handle even when opening fails, and it still has to be closed.
    sqlite3_close(db);
    return players;
  }
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT id, coins FROM players ORDER BY id", -1, &statement, nullptr) == SQLITE_OK)
    while (sqlite3_step(statement) == SQLITE_ROW)
      players.push_back({sqlite3_column_int64(statement, 0), sqlite3_column_int64(statement, 1), 0, {}});
  sqlite3_finalize(statement);
  if (sqlite3_prepare_v2(db, "SELECT player_id, reason, delta FROM ledger ORDER BY id", -1, &statement, nullptr) ==
      SQLITE_OK)
    while (sqlite3_step(statement) == SQLITE_ROW)
      for (auto& player : players) {
        if (player.id != sqlite3_column_int64(statement, 0)) continue;
        const std::int64_t delta = sqlite3_column_int64(statement, 2);
        player.ledgerSum += delta;
        // The text pointer is valid only until the next step, so the map key copies it. Deltas
        // stay in ledger order.
        player.deltasByReason[reinterpret_cast<const char*>(sqlite3_column_text(statement, 1))].push_back(delta);
      }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return players;
}

}  // namespace ludo::e2e
