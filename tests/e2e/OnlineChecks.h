// Checks shared by the end-to-end tests: the options of a quick match at
// test speed, both clients ending at the result window, and two logs telling
// the same course of the board. Header-only; depends on Processes.h and GoogleTest.
#pragma once

#include <gtest/gtest.h>

#include "tests/e2e/Processes.h"

namespace ludo::e2e {

using std::chrono::seconds;

// Game clocks run this many times faster than the wall clock: a Quick match
// takes well under a minute.
inline const std::string kSpeed = "8";

inline std::vector<std::string> quickMatch(std::vector<std::string> room, const std::string& speed = kSpeed) {
  std::vector<std::string> args{"--mode", "Quick", "--autoplay", "--until-result", "--speed", speed};
  args.insert(args.end(), room.begin(), room.end());
  return args;
}

inline void expectSameCourse(const ClientProcess& a, const ClientProcess& b) {
  const auto courseA = boardCourse(readLog(a.logPath()));
  const auto courseB = boardCourse(readLog(b.logPath()));
  ASSERT_FALSE(courseA.empty());
  EXPECT_EQ(courseA, courseB);
  ASSERT_FALSE(courseA.empty());
  EXPECT_NE(courseA.back().find("\"end\""), std::string::npos) << "both logs end with the match";
}

inline void expectBothFinish(ClientProcess& a, ClientProcess& b) {
  const auto exitA = a.process().wait(seconds(150));
  const auto exitB = b.process().wait(seconds(150));
  ASSERT_TRUE(exitA && exitB) << a.process().output().substr(0, 4000);
  EXPECT_EQ(*exitA, 0) << a.process().output();
  EXPECT_EQ(*exitB, 0) << b.process().output();
  EXPECT_NE(a.process().output().find("\"result_window\":true"), std::string::npos);
  EXPECT_NE(b.process().output().find("\"result_window\":true"), std::string::npos);
}

inline size_t rollsIn(const ClientProcess& client) {
  size_t rolls = 0;
  for (const auto& line : readLog(client.logPath()))
    if (line.value("t", "") == "roll") ++rolls;
  return rolls;
}

}  // namespace ludo::e2e
