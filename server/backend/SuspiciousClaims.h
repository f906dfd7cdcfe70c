// The operator's list of players whose match results the service refused
// (a win claimed sooner than a match can last) or capped (more wins than the
// caps allow that no other player confirmed): `ludo-server --suspicious-claims`.
// Reads the store the nodes use (<data>/backend.sqlite, or the PostgreSQL
// database of --store); a running server may keep using it meanwhile.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace ludo::server {

// One line per player, most flagged first; nullopt with `error` set when
// there is no usable database. `storeLocation` as --store: empty for SQLite.
[[nodiscard]] std::optional<std::string> suspiciousClaimsReport(const std::filesystem::path& dataDir,
                                                                const std::string& storeLocation, std::string& error);

}  // namespace ludo::server
