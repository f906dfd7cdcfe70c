// A client whose connection is cut mid-match (SIGUSR1, the client's fault
// switch) reconnects, rejoins its room, and the match ends with both logs
// telling the same course. A client killed mid-match keeps its place for the
// room's player time-to-live; then the other device takes its seat out and
// the match ends as a match with one player left does.
#include <gtest/gtest.h>

#include <csignal>
#include <sstream>
#include <thread>

#include "tests/e2e/OnlineChecks.h"

namespace ludo::e2e {
namespace {

// How long a room keeps a dropped player's place (the game's room option).
constexpr std::chrono::seconds kPlayerTimeToLive{30};

void waitForRolls(const ClientProcess& client, size_t rolls) {
  const auto end = std::chrono::steady_clock::now() + seconds(60);
  while (rollsIn(client) < rolls && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

// The run's closing summary (the last line of its output that holds one).
nlohmann::json summaryOf(const std::string& output) {
  std::istringstream lines(output);
  std::string line, last;
  while (std::getline(lines, line))
    if (line.find("\"result_window\"") != std::string::npos) last = line;
  return last.empty() ? nlohmann::json{} : nlohmann::json::parse(last);
}

TEST(OnlineMatchFaults, AClientWhoseConnectionIsCutRejoinsAndTheMatchEndsAsOnTheOtherDevice) {
  TempFolder folder;
  ServerProcess server(folder.path());
  ASSERT_TRUE(server.ok()) << server.output();
  ClientProcess a(folder.path(), "a", server.origin(), quickMatch({"--online", "2"}), 5);
  ASSERT_TRUE(a.process().waitForOutput("Joined room", seconds(30))) << a.process().output();
  ClientProcess b(folder.path(), "b", server.origin(), quickMatch({"--online", "2"}), 6);
  waitForRolls(a, 6);
  ASSERT_GE(rollsIn(a), 6u) << a.process().output().substr(0, 4000);
  a.process().signal(SIGUSR1);
  ASSERT_TRUE(a.process().waitForOutput("cutting the room connection", seconds(10)));
  expectBothFinish(a, b);
  expectSameCourse(a, b);
}

TEST(OnlineMatchFaults, AClientKilledMidMatchLeavesAfterItsTimeToLiveAndTheOtherPlaysTheMatchToItsEnd) {
  TempFolder folder;
  ServerProcess server(folder.path());
  ASSERT_TRUE(server.ok()) << server.output();
  ClientProcess a(folder.path(), "a", server.origin(), quickMatch({"--online", "2"}), 11);
  ASSERT_TRUE(a.process().waitForOutput("Joined room", seconds(30))) << a.process().output();
  ClientProcess b(folder.path(), "b", server.origin(), quickMatch({"--online", "2"}), 12);
  waitForRolls(b, 4);
  ASSERT_GE(rollsIn(b), 4u) << b.process().output().substr(0, 4000);
  a.process().signal(SIGKILL);
  const auto killedAt = std::chrono::steady_clock::now();

  const auto exit = b.process().wait(seconds(150));
  ASSERT_TRUE(exit) << b.process().output().substr(0, 4000);
  EXPECT_EQ(*exit, 0) << b.process().output();
  // The place is held for the whole time-to-live: a device that came back
  // within it would have found the match going on.
  EXPECT_GE(std::chrono::steady_clock::now() - killedAt, kPlayerTimeToLive);
  const auto summary = summaryOf(b.process().output());
  ASSERT_TRUE(summary.is_object()) << b.process().output().substr(0, 4000);
  EXPECT_TRUE(summary.value("result_window", false));
  // The one left playing is placed first.
  const auto players = readLog(b.logPath()).front()["players"];
  const auto offsets = readLog(b.logPath()).front()["offsets"];
  ASSERT_EQ(players.size(), 2u);
  const std::string own = offsets[0] == 0 ? players[0] : players[1];
  ASSERT_FALSE(summary["finish_order"].empty()) << summary.dump();
  EXPECT_EQ(summary["finish_order"][0], own) << summary.dump();
  EXPECT_EQ(readLog(b.logPath()).back().value("t", ""), "end");
}

}  // namespace
}  // namespace ludo::e2e
