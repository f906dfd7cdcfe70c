// The wheel in a real window under Xvfb: the `ludo` program signs a new
// player up and spends every free spin by clicks pushed into the window's own
// event queue; a second start, signed in, shows the balance the server kept.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>

#include "engine/AtomicFile.h"
#include "tests/support/ChildProcess.h"

namespace {

namespace fs = std::filesystem;

class WheelWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "ludo-wheel-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  int run(const std::string& prefix, const std::string& args) {
    const std::string cmd = prefix + " '" + std::string(LUDO_PROGRAM) + "' --data '" + (dir / "data").string() + "' " +
                            args + " > '" + (dir / "out.txt").string() + "' 2>&1";
    const int status = ludo::testing::runCommand(cmd);
    output = ludo::engine::readWholeFile(dir / "out.txt").value_or("");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  fs::path dir;
  std::string output;
};

TEST_F(WheelWindow, SpinsByClickCreditTheServersPrizesAndTheLastOneStartsTheCountdown) {
  if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  int status = -1;
  for (int attempt = 0; attempt < 3 && status != 0; ++attempt) {
    const int display = 100 + (getpid() * 13 + attempt * 151) % 800;
    status = run("env SDL_VIDEODRIVER=x11 ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -n " + std::to_string(display) +
                     " -s '-screen 0 800x1000x24'",
                 "--autoplay --show wheel-spent --seed 2 --run 30");
  }
  ASSERT_EQ(status, 0) << output;
  int prizes = 0, spins = 0;
  const std::regex drawn("the server drew slice \\d+ and credited (\\d+) coins");
  for (std::sregex_iterator it(output.begin(), output.end(), drawn), end; it != end; ++it, ++spins)
    prizes += std::stoi((*it)[1]);
  EXPECT_EQ(spins, 3) << output;
  EXPECT_NE(output.find("Wheel: no free spin left; the next in "), std::string::npos) << output;

  // Signed in now: the menu shows what the server holds.
  ASSERT_EQ(run("", "--headless --show menu --run 3"), 0) << output;
  EXPECT_NE(output.find("\"coins\":" + std::to_string(1000 + prizes) + ","), std::string::npos) << output;
}

}  // namespace
