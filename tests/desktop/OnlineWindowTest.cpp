// Online matches as players start them: two real windows (run this under
// xvfb-run), each a signed-up player at the menu of a ludo-server on
// loopback, click their way into a public two-player table, a private room
// (one creates it, the other types its code) or a real-money table — no
// match options on any command line — and play to the result (the game's
// autoplayer taps the die and pawns), their match logs agreeing move by move.
#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <regex>
#include <string>

#include "tests/e2e/OnlineChecks.h"
#include "tests/e2e/Processes.h"

namespace ludo::e2e {
namespace {

// Game clocks at this many times the wall clock.
const std::string kWindowSpeed = "6";

// One player's window, clicking as `plan` says once its go file is written.
class WindowPlayer {
 public:
  WindowPlayer(const TempFolder& folder, const std::string& name, const std::string& origin, const std::string& plan,
               int seed)
      : go_(folder.path() / (name + ".go")),
        log_(folder.path() / (name + ".jsonl")),
        process_(LUDO_WINDOW_PLAYER,
                 {"--server", origin, "--data", (folder.path() / name).string(), "--log", log_.string(), "--go",
                  go_.string(), "--speed", kWindowSpeed, "--seed", std::to_string(seed), plan},
                 folder.path() / (name + "-window.out")) {}

  Process& process() { return process_; }
  const std::filesystem::path& logPath() const { return log_; }
  // The player begins its search (a joiner types `code`).
  void go(const std::string& code = "go") const { std::ofstream(go_) << code << "\n"; }

 private:
  std::filesystem::path go_, log_;
  Process process_;
};

// Signs both players up at once, as two phones would (each takes the code sent to its own number).
void signUpBoth(const TempFolder& folder, const std::string& origin) {
  auto a = std::async(std::launch::async, [&] { return signUp(folder.path(), "a", origin, 1); });
  auto b = std::async(std::launch::async, [&] { return signUp(folder.path(), "b", origin, 2); });
  ASSERT_TRUE(a.get()) << "a signs up";
  ASSERT_TRUE(b.get()) << "b signs up";
}

// The end of a long output, without the per-turn chatter.
std::string tail(const std::string& output) {
  std::string kept;
  size_t start = 0;
  while (start < output.size()) {
    size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    const std::string line = output.substr(start, end - start);
    if (line.find("Steps :=") == std::string::npos && line.find("WTf") == std::string::npos &&
        line.find("Ad network") == std::string::npos)
      kept += line + "\n";
    start = end + 1;
  }
  return kept.size() > 6000 ? kept.substr(kept.size() - 6000) : kept;
}

void expectBothPlayToTheResult(WindowPlayer& a, WindowPlayer& b, const std::string& scenes) {
  const auto exitA = a.process().wait(seconds(240));
  const auto exitB = b.process().wait(seconds(240));
  ASSERT_TRUE(exitA && exitB) << tail(a.process().output()) << "\n----\n" << tail(b.process().output());
  ASSERT_NE(*exitA, 3) << "no window: run this test under xvfb-run -a";
  EXPECT_EQ(*exitA, 0) << a.process().output();
  EXPECT_EQ(*exitB, 0) << b.process().output();
  for (WindowPlayer* player : {&a, &b}) {
    EXPECT_NE(player->process().output().find("Result window"), std::string::npos) << player->process().output();
    EXPECT_NE(player->process().output().find("Scenes: " + scenes), std::string::npos) << player->process().output();
  }
  const auto courseA = boardCourse(readLog(a.logPath()));
  const auto courseB = boardCourse(readLog(b.logPath()));
  ASSERT_FALSE(courseA.empty());
  EXPECT_EQ(courseA, courseB) << "both windows saw the same match, move by move";
  EXPECT_NE(courseA.back().find("\"end\""), std::string::npos) << "both logs end with the match";
}

struct TwoWindows {
  TempFolder folder;
  ServerProcess server{folder.path()};
};

TEST(OnlineWindow, TwoPlayersClickFromTheMenuToAPublicTableAndPlayToTheResult) {
  TwoWindows w;
  ASSERT_TRUE(w.server.ok()) << w.server.output();
  ASSERT_NO_FATAL_FAILURE(signUpBoth(w.folder, w.server.origin()));
  WindowPlayer a(w.folder, "a", w.server.origin(), "public", 1);
  WindowPlayer b(w.folder, "b", w.server.origin(), "public", 2);
  ASSERT_TRUE(a.process().waitForOutput("At the menu", seconds(60))) << a.process().output();
  ASSERT_TRUE(b.process().waitForOutput("At the menu", seconds(60))) << b.process().output();
  a.go();
  ASSERT_TRUE(a.process().waitForOutput("Joined room", seconds(30))) << a.process().output();
  b.go();
  expectBothPlayToTheResult(a, b, "LoginSplash,MenuScene,GameScene,MenuScene");
}

TEST(OnlineWindow, OnePlayerCreatesAPrivateRoomAndTheOtherTypesItsCodeAndBothPlayToTheResult) {
  TwoWindows w;
  ASSERT_TRUE(w.server.ok()) << w.server.output();
  ASSERT_NO_FATAL_FAILURE(signUpBoth(w.folder, w.server.origin()));
  WindowPlayer a(w.folder, "a", w.server.origin(), "create-private", 3);
  WindowPlayer b(w.folder, "b", w.server.origin(), "join-private", 4);
  ASSERT_TRUE(a.process().waitForOutput("At the menu", seconds(60))) << a.process().output();
  ASSERT_TRUE(b.process().waitForOutput("At the menu", seconds(60))) << b.process().output();
  a.go();
  ASSERT_TRUE(a.process().waitForOutput("Private room code: ", seconds(30))) << a.process().output();
  std::smatch code;
  const std::string output = a.process().output();
  ASSERT_TRUE(std::regex_search(output, code, std::regex("Private room code: ([a-z0-9]{8})")));
  b.go(code[1].str());
  expectBothPlayToTheResult(a, b, "LoginSplash,MenuScene,GameScene,MenuScene");
}

TEST(OnlineWindow, TwoPlayersClickIntoTheRealMoneyTablesAndPlayToTheResult) {
  TwoWindows w;
  ASSERT_TRUE(w.server.ok()) << w.server.output();
  ASSERT_NO_FATAL_FAILURE(signUpBoth(w.folder, w.server.origin()));
  WindowPlayer a(w.folder, "a", w.server.origin(), "real-money", 5);
  WindowPlayer b(w.folder, "b", w.server.origin(), "real-money", 6);
  ASSERT_TRUE(a.process().waitForOutput("At the menu", seconds(60))) << a.process().output();
  ASSERT_TRUE(b.process().waitForOutput("At the menu", seconds(60))) << b.process().output();
  a.go();
  ASSERT_TRUE(a.process().waitForOutput("Joined real-money room", seconds(30))) << a.process().output();
  b.go();
  expectBothPlayToTheResult(a, b, "LoginSplash,MenuScene,MenuScene_RMG,GameScene_RMG,MenuScene_RMG");
}

}  // namespace
}  // namespace ludo::e2e
