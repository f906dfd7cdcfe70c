// MatchClient: runs the real `ludo` client in this process — App, command-line
// match and scene builder — for a given seed and run length, then lets a test
// look at the final picture and at the match screen's components (the device
// lives until the client is dropped). Used by the screenshot and window tests.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "app/App.h"
#include "app/MatchRun.h"
#include "engine/Pixels.h"

namespace ludo::testing {

struct ClientRun {
  MatchOptions match;
  uint64_t seed = 1;
  double seconds = 10;
  double speed = 1;     // headless: game seconds per frame, in 1/60 s units
  bool window = false;  // a real window (needs a display) instead of headless
  bool picture = true;  // keep the last frame (headless: draw every frame)
  std::function<void(scenes::GameSceneLayout&)> sceneHook;
  // Ends the run at the end of the first frame where this holds (checked
  // after every update), so the picture shows that moment.
  std::function<bool()> stopWhen;
};

class MatchClient {
 public:
  explicit MatchClient(const ClientRun& run);
  ~MatchClient();

  int exitCode() const { return exitCode_; }
  const engine::Pixels& picture() const { return picture_; }
  engine::Device& device() { return app_->device(); }
  MatchRun& run() { return *run_; }
  const std::filesystem::path& screenshotFile() const { return screenshot_; }

  // The 8-bit colour at a logical screen point of the final picture.
  engine::Pixels::Rgba8 at(float x, float y) const;

 private:
  std::filesystem::path dir_;
  std::filesystem::path screenshot_;
  std::unique_ptr<App> app_;
  std::unique_ptr<MatchRun> run_;
  engine::Pixels picture_;
  int exitCode_ = -1;
};

}  // namespace ludo::testing
