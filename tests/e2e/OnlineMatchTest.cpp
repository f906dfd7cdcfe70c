// Online matches between separate processes over loopback: a ludo-server and
// headless `ludo` clients that find each other through matchmaking or a
// private room's code, play to the result window and agree on every roll,
// move, capture, joint and finish. A client whose connection is cut comes
// back and the match ends as on the other device.
#include <gtest/gtest.h>

#include <csignal>
#include <regex>
#include <thread>

#include "tests/e2e/Processes.h"

namespace ludo::e2e {
namespace {

using std::chrono::seconds;

// Game clocks run this many times faster than the wall clock: a Quick match
// takes well under a minute.
const std::string kSpeed = "8";

std::vector<std::string> quickMatch(std::vector<std::string> room) {
  std::vector<std::string> args{"--mode", "Quick", "--autoplay", "--until-result", "--speed", kSpeed};
  args.insert(args.end(), room.begin(), room.end());
  return args;
}

void expectSameCourse(const ClientProcess& a, const ClientProcess& b) {
  const auto courseA = boardCourse(readLog(a.logPath()));
  const auto courseB = boardCourse(readLog(b.logPath()));
  ASSERT_FALSE(courseA.empty());
  EXPECT_EQ(courseA, courseB);
  ASSERT_FALSE(courseA.empty());
  EXPECT_NE(courseA.back().find("\"end\""), std::string::npos) << "both logs end with the match";
}

void expectBothFinish(ClientProcess& a, ClientProcess& b) {
  const auto exitA = a.process().wait(seconds(150));
  const auto exitB = b.process().wait(seconds(150));
  ASSERT_TRUE(exitA && exitB) << a.process().output().substr(0, 4000);
  EXPECT_EQ(*exitA, 0) << a.process().output();
  EXPECT_EQ(*exitB, 0) << b.process().output();
  EXPECT_NE(a.process().output().find("\"result_window\":true"), std::string::npos);
  EXPECT_NE(b.process().output().find("\"result_window\":true"), std::string::npos);
}

size_t rollsIn(const ClientProcess& client) {
  size_t rolls = 0;
  for (const auto& line : readLog(client.logPath()))
    if (line.value("t", "") == "roll") ++rolls;
  return rolls;
}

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

TEST(OnlineMatch, AClientWhoseConnectionIsCutRejoinsAndTheMatchEndsAsOnTheOtherDevice) {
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
