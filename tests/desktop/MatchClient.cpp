/*
 * Builds a client from a ClientRun, plays the whole match inside the constructor and keeps the app
 * and its last picture for the test to inspect. Each client works in its own temporary directory,
 * which holds the app's data and the screenshot file. The picture travels through that file: the
 * run is given its path, and the constructor reads and decodes it afterwards.
 */
#include "tests/desktop/MatchClient.h"

#include <unistd.h>
#include <atomic>
#include <fstream>
#include <iterator>

#include "engine/Device.h"
#include "engine/Object.h"
#include "engine/Png.h"
#include "scenes/GameSceneLayout.h"

namespace ludo::testing {

namespace {
// Ends the run once the predicate holds; updates after the match screen's own
// components, since it is added last.
class StopWhen : public engine::Component {
 public:
  explicit StopWhen(std::function<bool()> predicate) : predicate_(std::move(predicate)) {}
  void update() override {
    if (predicate_()) device().requestQuit(0);
  }

 private:
  std::function<bool()> predicate_;
};

std::filesystem::path freshDir() {
  // Together with the process id this gives every client in the process its own directory;
  // remove_all clears leftovers from an earlier process with the same id.
  static std::atomic<int> counter{0};
  auto dir = std::filesystem::temp_directory_path() /
             ("ludo-desktop-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}
}  // namespace

MatchClient::MatchClient(const ClientRun& run) : dir_(freshDir()), screenshot_(dir_ / "shot.png") {
  AppOptions options;
  options.headless = !run.window;
  options.seed = run.seed;
  options.runSeconds = run.seconds;
  options.speed = run.speed;
  if (run.picture) options.screenshot = screenshot_;
  options.dataDir = dir_ / "data";
  app_ = std::make_unique<App>(options);
  run_ = std::make_unique<MatchRun>(*app_, run.match);
  // The test's hook runs first, so components it adds come before StopWhen.
  run_->setSceneHook([run](scenes::GameSceneLayout& layout) {
    if (run.sceneHook) run.sceneHook(layout);
    if (run.stopWhen) layout.root->addComponent<StopWhen>(run.stopWhen);
  });
  exitCode_ = run_->run();
  std::ifstream in(screenshot_, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Without a decodable file, as when no picture was asked for, picture_ stays empty.
  if (auto decoded = engine::decodePng(bytes)) picture_ = std::move(*decoded);
}

MatchClient::~MatchClient() {
  // The run was built on the app, so it goes first; both go before their directory is deleted.
  run_.reset();
  app_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

engine::Pixels::Rgba8 MatchClient::at(float x, float y) const {
  // The picture may be larger than the logical screen (a window's pixels).
  const float sx = picture_.width / 720.0f, sy = picture_.height / 1280.0f;
  // In a picture 1440 pixels wide sx is 2, so x = 360 reads column 720; fractions are cut off.
  return picture_.at(static_cast<int>(x * sx), static_cast<int>(y * sy));
}

}  // namespace ludo::testing
