// A client whose connection is cut mid-match (SIGUSR1, the client's fault
// switch) reconnects, rejoins its room, and the match ends with both logs
// telling the same course.
#include <gtest/gtest.h>

#include <csignal>
#include <thread>

#include "tests/e2e/OnlineChecks.h"

namespace ludo::e2e {
namespace {

TEST(OnlineMatchFaults, AClientWhoseConnectionIsCutRejoinsAndTheMatchEndsAsOnTheOtherDevice) {
  TempFolder folder;
  ServerProcess server(folder.path());
  ASSERT_TRUE(server.ok()) << server.output();
  ClientProcess a(folder.path(), "a", server.origin(), quickMatch({"--online", "2"}), 5);
  ASSERT_TRUE(a.process().waitForOutput("Joined room", seconds(30))) << a.process().output();
  ClientProcess b(folder.path(), "b", server.origin(), quickMatch({"--online", "2"}), 6);
  const auto end = std::chrono::steady_clock::now() + seconds(60);
  while (rollsIn(a) < 6 && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_GE(rollsIn(a), 6u) << a.process().output().substr(0, 4000);
  a.process().signal(SIGUSR1);
  ASSERT_TRUE(a.process().waitForOutput("cutting the room connection", seconds(10)));
  expectBothFinish(a, b);
  expectSameCourse(a, b);
}

}  // namespace
}  // namespace ludo::e2e
