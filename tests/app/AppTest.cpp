// Runs the real `ludo` program: headless with a screenshot, and in a real
// window under Xvfb. The program's path comes from the build.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/AtomicFile.h"
#include "engine/Png.h"
#include "tests/support/ChildProcess.h"

namespace {

namespace fs = std::filesystem;

class LudoProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "ludo-app-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // Exit status of `ludo` with `args`, run through `prefix` (e.g. xvfb-run).
  int run(const std::string& prefix, const std::string& args) { return runWithData(prefix, dir, args); }
  int runWithData(const std::string& prefix, const fs::path& data, const std::string& args) {
    const std::string cmd = prefix + " '" + std::string(LUDO_PROGRAM) + "' --data '" + data.string() + "' " + args +
                            " > '" + (dir / "out.txt").string() + "' 2>&1";
    const int status = ludo::testing::runCommand(cmd);
    output = ludo::engine::readWholeFile(dir / "out.txt").value_or("");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::optional<ludo::engine::Pixels> screenshot(const fs::path& file) {
    auto bytes = ludo::engine::readWholeFile(file);
    if (!bytes) return std::nullopt;
    return ludo::engine::decodePng(std::vector<uint8_t>(bytes->begin(), bytes->end()));
  }
  fs::path dir;
  std::string output;
};

TEST_F(LudoProgram, HeadlessRunWritesAScreenshotOfTheDemoScene) {
  const fs::path png = dir / "shot.png";
  ASSERT_EQ(run("", "--demo --headless --verbose --seed 5 --run 2 --speed 2 --screenshot '" + png.string() + "'"), 0)
      << output;
  auto pixels = screenshot(png);
  ASSERT_TRUE(pixels) << output;
  EXPECT_EQ(pixels->width, 720);
  EXPECT_EQ(pixels->height, 1280);
  // The demo's backdrop colour in a corner, its board's white in the middle.
  EXPECT_EQ(pixels->at(5, 5), (ludo::engine::Pixels::Rgba8{0x1f, 0x3b, 0x57, 255}));
  EXPECT_EQ(pixels->at(360, 500), (ludo::engine::Pixels::Rgba8{255, 255, 255, 255}));
  EXPECT_NE(output.find("Seed 5"), std::string::npos) << output;
}

TEST_F(LudoProgram, StartsTheEmbeddedServerOnLoopbackWithItsDataInTheDataFolder) {
  ASSERT_EQ(run("", "--headless --embedded-server --run 0.5"), 0) << output;
  EXPECT_NE(output.find("embedded server listening on 127.0.0.1:"), std::string::npos) << output;
  EXPECT_TRUE(fs::exists(dir / "server" / "backend.sqlite")) << output;
}

// The last line of a headless run: its JSON summary.
std::string summaryOf(const std::string& output) {
  const size_t end = output.find_last_not_of('\n');
  const size_t start = output.rfind('\n', end);
  return output.substr(start == std::string::npos ? 0 : start + 1,
                       end - (start == std::string::npos ? 0 : start + 1) + 1);
}

size_t codesSent(const fs::path& outbox) {
  size_t n = 0;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(outbox, ec))
    if (entry.path().filename().string().rfind("otp-", 0) == 0) ++n;
  return n;
}

TEST_F(LudoProgram, AutoplayWalksTheWholeStartAndASecondRunStartsSignedInWithTheSameBalance) {
  const std::string scenes = R"("scenes":["LoginSplash","MenuScene","GameScene","MenuScene"])";
  ASSERT_EQ(run("", "--headless --autoplay --seed 3 --speed 4"), 0) << output;
  const std::string first = summaryOf(output);
  EXPECT_NE(first.find(scenes), std::string::npos) << first;
  EXPECT_NE(first.find(R"("coins":1000)"), std::string::npos) << first;  // a new player's balance
  const fs::path outbox = dir / "server" / "outbox";
  EXPECT_EQ(codesSent(outbox), 1u);  // the sign-up's one code

  // Signed in now: no phone entry, so no code is sent, and the balance is the same.
  ASSERT_EQ(run("", "--headless --autoplay --seed 4 --speed 4"), 0) << output;
  const std::string second = summaryOf(output);
  EXPECT_NE(second.find(scenes), std::string::npos) << second;
  EXPECT_NE(second.find(R"("coins":1000)"), std::string::npos) << second;
  EXPECT_EQ(codesSent(outbox), 1u);
}

TEST_F(LudoProgram, AnUnwritableDataFolderIsReportedAndTheGameRunsWithoutSaving) {
  const fs::path png = dir / "unsaved.png";
  ASSERT_EQ(runWithData("", "/proc/ludo-cannot-write-here",
                        "--headless --autoplay --run 6 --screenshot '" + png.string() + "'"),
            0)
      << output;
  EXPECT_NE(output.find("Nothing will be saved: the data folder /proc/ludo-cannot-write-here is not usable"),
            std::string::npos)
      << output;
  EXPECT_NE(summaryOf(output).find(R"("scenes":["LoginSplash","MenuScene")"), std::string::npos) << output;
  auto pixels = screenshot(png);
  ASSERT_TRUE(pixels) << output;
  // The red strip at the foot of the screen says so.
  const auto strip = pixels->at(20, 1250);
  EXPECT_GT(strip.r, 150);
  EXPECT_LT(strip.g, 90);
}

TEST_F(LudoProgram, BadCommandLinesAreRefusedWithAMessage) {
  EXPECT_NE(run("", "--headless --speed -1"), 0);
  EXPECT_NE(output.find("speed"), std::string::npos) << output;
  EXPECT_NE(run("", "--no-such-flag"), 0);
  EXPECT_NE(run("", "--headless --show nowhere"), 0);
  EXPECT_NE(output.find("no such screen"), std::string::npos) << output;
}

TEST_F(LudoProgram, RendersInARealWindowUnderXvfbAndItsScreenshotIsANonEmptyPng) {
  if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  const fs::path png = dir / "window.png";
  // The tests run with SDL's dummy video driver; the window needs the real one.
  // Under the sanitizers, the desktop libraries SDL loads for a window (D-Bus)
  // keep a few blocks to the end; leak checks stay on for the headless runs.
  // Other tests may start X servers at the same time: each try starts its
  // search for a free display number somewhere else.
  int status = -1;
  for (int attempt = 0; attempt < 3 && status != 0; ++attempt) {
    const int display = 100 + (getpid() * 7 + attempt * 131) % 800;
    status = run("env SDL_VIDEODRIVER=x11 ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -n " + std::to_string(display) +
                     " -s '-screen 0 800x1000x24'",
                 "--run 1.5 --screenshot '" + png.string() + "'");
  }
  ASSERT_EQ(status, 0) << output;
  auto pixels = screenshot(png);
  ASSERT_TRUE(pixels) << output;
  EXPECT_GT(pixels->width, 0);
  EXPECT_GT(pixels->height, 0);
  // Something was drawn: the picture is not one flat colour.
  bool varied = false;
  const auto first = pixels->at(0, 0);
  for (int y = 0; y < pixels->height && !varied; y += 7)
    for (int x = 0; x < pixels->width && !varied; x += 7) varied = !(pixels->at(x, y) == first);
  EXPECT_TRUE(varied);
}

TEST_F(LudoProgram, ClicksInARealWindowGoFromTheLoginThroughTheMenuIntoAMatchAndBack) {
  if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  // The walker pushes its clicks and typing into the window's own event
  // queue; "quit" leaves the match through its quit popup after a few seconds.
  int status = -1;
  for (int attempt = 0; attempt < 3 && status != 0; ++attempt) {
    const int display = 100 + (getpid() * 11 + attempt * 137) % 800;
    status = run("env SDL_VIDEODRIVER=x11 ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -n " + std::to_string(display) +
                     " -s '-screen 0 800x1000x24'",
                 "--autoplay --show quit --seed 2");
  }
  ASSERT_EQ(status, 0) << output;
  size_t at = 0;
  for (const char* scene : {"LoginSplash", "MenuScene", "GameScene", "MenuScene"}) {
    at = output.find(std::string("Loaded scene ") + scene, at);
    ASSERT_NE(at, std::string::npos) << scene << "\n" << output;
    ++at;
  }
}

}  // namespace
