// StartFlowRun: the plain `ludo` run — the real start of the game. Registers
// "LoginSplash", "MenuScene" and "GameScene", points the REST client at the
// game's services (the embedded server unless another is named), shows codes
// delivered on this machine as notifications, and with --autoplay walks the
// whole start flow by itself. A headless run ends with one JSON line: the
// scenes loaded in order and the balance the menu shows. Used by
// app/main.cpp; depends on the App, the scene builders and the HTTP client.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/MatchOptions.h"

namespace ludo {

struct ServicesAddress {
  std::string httpOrigin;        // "http://127.0.0.1:PORT"; empty: no services (offline only)
  std::filesystem::path outbox;  // the embedded server's message folder; empty with a remote server
  std::string referralCode;      // a code the local server accepts, for the autoplayed sign-up
};

class StartFlowRun {
 public:
  StartFlowRun(App& app, MatchOptions options, ServicesAddress services);
  ~StartFlowRun();

  int run();
  std::string summaryJson() const;
  const std::vector<std::string>& scenesLoaded() const { return scenes_; }

 private:
  App& app_;
  MatchOptions options_;
  ServicesAddress services_;
  std::vector<std::string> scenes_;
};

}  // namespace ludo
