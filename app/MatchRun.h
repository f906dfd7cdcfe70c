// MatchRun: a run of `ludo` that goes straight into a match from the command
// line. Registers "GameScene" (and a stand-in "MenuScene" that ends the run
// cleanly until the menu exists; with --real-money "MenuScene_RMG" and
// "GameScene_RMG" behind a stand-in real-money sign-in), sets the session
// up, attaches autoplay, keyboard play and the --until-result watch to the
// match screen, and prints the one-line JSON summary of a headless run. Used
// by app/main.cpp; depends on App, MatchOptions, the scene builders and the
// match flow.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/MatchOptions.h"

namespace ludo {

namespace scenes {
struct GameSceneLayout;
}

// What a run saw of its match, kept up to date every frame so it survives
// the match scene (leaving destroys it).
struct MatchRecord {
  bool resultWindowOpened = false;
  double resultWindowOpenedAt = -1;      // game seconds
  std::vector<std::string> finishOrder;  // seat ids, first place first
  std::vector<int> finishSeats;          // roster indices, same order
};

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
  // The online manager and the room-order holder, kept across scenes, and the
  // stand-in menu that holds the waiting room until the menus exist.
  void prepareOnline();
  // The same for the real-money tables: the real-money sign-in, menu and match scene.
  void prepareRealMoney();
  static constexpr const char* kRealMoneySignIn = "RealMoneySignIn";  // stand-in for the real-money login scene

  App& app_;
  MatchOptions options_;
  MatchRecord record_;
  std::function<void(scenes::GameSceneLayout&)> sceneHook_;
};

}  // namespace ludo
