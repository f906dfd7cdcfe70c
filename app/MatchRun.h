// MatchRun: a run of `ludo` that goes straight into an offline or
// pass-and-play match from the command line. Registers "GameScene" (and a
// stand-in "MenuScene" that ends the run cleanly), sets the session up,
// attaches autoplay, keyboard play and the --until-result watch to the match
// screen, and prints the one-line JSON summary of a headless run. Online
// games start from the menu (StartFlowRun). Used by app/main.cpp; depends on
// App, MatchOptions, the scene builder and the match flow.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/MatchOptions.h"
#include "app/MatchRecord.h"

namespace ludo {

namespace scenes {
struct GameSceneLayout;
}

class MatchRun {
 public:
  MatchRun(App& app, MatchOptions options);

  // Runs the match (or, with no match options, the default one: offline
  // against three bots) and returns the process exit code.
  int run();

  // The summary line: scene, result_window, finish_order, game_seconds, frames.
  std::string summaryJson() const;
  const MatchRecord& record() const { return record_; }

  // Runs after each build of the match screen, after the run's own helpers
  // are attached (tests use it to watch or drive the screen).
  void setSceneHook(std::function<void(scenes::GameSceneLayout&)> hook) { sceneHook_ = std::move(hook); }

 private:
  void attach(scenes::GameSceneLayout& layout);

  App& app_;
  MatchOptions options_;
  MatchRecord record_;
  std::function<void(scenes::GameSceneLayout&)> sceneHook_;
};

}  // namespace ludo
