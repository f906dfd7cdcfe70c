// One run of `ludo`: owns the Device, picks a window or a headless software
// surface, runs the frame loop (real clock in the window, fixed virtual
// frames headless), feeds window events to Input, and writes the final
// screenshot. main.cpp makes one, registers scenes on device().scenes() and
// calls run(firstScene). No option names a server yet, so the device's
// services (device().services()) keep their desktop defaults and the network
// clients stay empty. Depends on engine/ and SDL2.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/AppOptions.h"
#include "app/DataFolders.h"
#include "engine/Device.h"

namespace ludo {

class App {
 public:
  explicit App(AppOptions options);
  ~App();

  engine::Device& device() { return *device_; }
  const AppOptions& options() const { return options_; }
  // The config, data and cache folders in use (after moving an earlier version's data).
  const DataFolders& folders() const { return folders_; }
  // Why the data folder cannot hold the game's files, or empty when it can.
  // With a problem the device keeps everything in memory and says so at start.
  const std::string& storageProblem() const { return storageProblem_; }

  // Loads `firstScene` and runs frames until the game quits, the window is
  // closed, --run game seconds have passed or a scene fails to load. Returns
  // the process exit code: 0, the game's own code, 2 for an unknown scene, 3
  // when no window could be opened, 4 when the screenshot could not be written.
  int run(const std::string& firstScene);

  // Headless only: runs before every frame. A run whose game talks to a
  // server over real sockets uses it to let answers arrive before the
  // virtual clock moves on, so a headless run sees the same order of events
  // as a player would.
  void setHeadlessFrameGate(std::function<void()> gate) { frameGate_ = std::move(gate); }

 private:
  void pollWindowEvents();
  bool finished() const;
  void showStorageNotice();

  AppOptions options_;
  DataFolders folders_;
  std::string storageProblem_;
  std::filesystem::path unusableFolder_;  // the folder storageProblem_ is about
  std::function<void()> frameGate_;
  std::unique_ptr<engine::Device> device_;
  int exitCode_ = 0;
  bool windowClosed_ = false;
};

}  // namespace ludo
