// Two new players coming to one public table of a fresh ludo-server, as the
// end-to-end matches start: both sign up, the server's records of them are
// read, then the first client comes and, once it has its room, the second.
// Header-only; depends on Processes.h, ServerLedger.h and GoogleTest.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/Processes.h"
#include "tests/e2e/ServerLedger.h"

namespace ludo::e2e {

struct PublicTablePair {
  TempFolder folder;
  ServerProcess server{folder.path()};
  std::vector<ServerPlayer> before;  // both players on the server before the match, a first
  std::optional<ClientProcess> a, b;
};

// Starts both clients with `matchArgs`: "a" first, then "b" once a's output
// shows `joinedLine`. Call under ASSERT_NO_FATAL_FAILURE: a failed step
// leaves the clients after it unstarted.
inline void comeToAPublicTable(PublicTablePair& pair, const std::vector<std::string>& matchArgs,
                               const std::string& joinedLine) {
  ASSERT_TRUE(pair.server.ok()) << pair.server.output();
  // Both sign up as new players would, one after the other (each reads the newest code).
  ASSERT_TRUE(signUp(pair.folder.path(), "a", pair.server.origin(), 1));
  ASSERT_TRUE(signUp(pair.folder.path(), "b", pair.server.origin(), 2));
  pair.before = readServerPlayers(pair.folder.path() / "server");
  ASSERT_EQ(pair.before.size(), 2u);
  pair.a.emplace(pair.folder.path(), "a", pair.server.origin(), matchArgs, 1);
  // The second comes once the first has its room, so they meet instead of both creating one.
  ASSERT_TRUE(pair.a->process().waitForOutput(joinedLine, std::chrono::seconds(30))) << pair.a->process().output();
  pair.b.emplace(pair.folder.path(), "b", pair.server.origin(), matchArgs, 2);
}

}  // namespace ludo::e2e
