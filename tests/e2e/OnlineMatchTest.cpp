// Online matches between separate processes over loopback: a ludo-server and
// headless `ludo` clients that find each other through matchmaking or a
// private room's code, play to the result window and agree on every roll,
// move, capture, joint and finish.
#include <gtest/gtest.h>

#include <regex>

#include "tests/e2e/OnlineChecks.h"

namespace ludo::e2e {
namespace {

TEST(OnlineMatch, TwoProcessesMeetAtAPublicTableAndPlayToTheResultAgreeingSeatBySeat) {
  TempFolder folder;
  ServerProcess server(folder.path());
  ASSERT_TRUE(server.ok()) << server.output();
  ClientProcess a(folder.path(), "a", server.origin(), quickMatch({"--online", "2"}), 1);
  // The second comes once the first has its room, so they meet instead of both creating one.
  ASSERT_TRUE(a.process().waitForOutput("Joined room", seconds(30))) << a.process().output();
  ClientProcess b(folder.path(), "b", server.origin(), quickMatch({"--online", "2"}), 2);
  expectBothFinish(a, b);
  expectSameCourse(a, b);
  const auto header = readLog(a.logPath()).front();
  EXPECT_EQ(header["players"].size(), 2u);
  EXPECT_EQ(header["players"], readLog(b.logPath()).front()["players"]);
}

TEST(OnlineMatch, APrivateRoomIsCreatedByOneAndJoinedByCodeByTheOther) {
  TempFolder folder;
  ServerProcess server(folder.path());
  ASSERT_TRUE(server.ok()) << server.output();
  ClientProcess a(folder.path(), "a", server.origin(), quickMatch({"--create-private"}), 3);
  ASSERT_TRUE(a.process().waitForOutput("Private room code: ", seconds(30))) << a.process().output();
  std::smatch code;
  const std::string output = a.process().output();
  ASSERT_TRUE(std::regex_search(output, code, std::regex("Private room code: ([a-z0-9]{8})")));
  ClientProcess b(folder.path(), "b", server.origin(), quickMatch({"--join-private", code[1].str()}), 4);
  expectBothFinish(a, b);
  expectSameCourse(a, b);
}

TEST(OnlineMatch, AloneAtAFourSeatTableTheDeviceFillsTheSeatsWithBotsAfterTheWaitAndPlaysToTheEnd) {
  TempFolder folder;
  ServerProcess server(folder.path());
  ASSERT_TRUE(server.ok()) << server.output();
  // Nobody else takes part, so the clock may run much faster.
  ClientProcess a(folder.path(), "a", server.origin(), quickMatch({"--online", "4"}, "40"), 7);
  const auto exit = a.process().wait(seconds(150));
  ASSERT_TRUE(exit) << a.process().output().substr(0, 4000);
  EXPECT_EQ(*exit, 0) << a.process().output();
  EXPECT_NE(a.process().output().find("\"result_window\":true"), std::string::npos);
  const auto log = readLog(a.logPath());
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front()["bots"].size(), 3u) << log.front().dump();
  EXPECT_EQ(log.back().value("t", ""), "end");
}

}  // namespace
}  // namespace ludo::e2e
