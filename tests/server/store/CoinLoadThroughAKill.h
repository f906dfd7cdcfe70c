// Entry fees and results for the same players on two ludo-server nodes of one
// PostgreSQL database at once, the second node killed with SIGKILL in the
// middle: checks that no acknowledged coin move is lost, no fee is taken
// twice, and every balance equals its ledger. Shared by the PostgreSQL node
// tests and the cluster tests. Depends on the backend harness and libpqxx.
#pragma once

#include <filesystem>
#include <string>

#include "tests/server/rest/BackendHarness.h"

namespace ludo::server::testing {

// Players sign up at `survivor`, whose one-time passwords land in `survivorOutbox`.
void expectNoCoinMoveLostThroughAKill(const std::string& databaseUrl, const std::filesystem::path& survivorOutbox,
                                      LudoServerProcess& survivor, LudoServerProcess& victim);

}  // namespace ludo::server::testing
