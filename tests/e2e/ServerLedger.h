// Reads a ludo-server's coin records straight from its SQLite file, as the
// end-to-end tests check them after a run: each player's balance, the sum of
// its ledger rows, and the rows by reason. Depends on SQLite.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace ludo::e2e {

struct ServerPlayer {
  std::int64_t id = 0;
  std::int64_t coins = 0;
  std::int64_t ledgerSum = 0;
  std::map<std::string, std::vector<std::int64_t>> deltasByReason;  // "entry-fee" -> {-50}, ...
};

// Every REST player of the server's data folder, in sign-up order; empty when
// the file cannot be read.
std::vector<ServerPlayer> readServerPlayers(const std::filesystem::path& serverData);

}  // namespace ludo::e2e
