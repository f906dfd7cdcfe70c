// StartFlowRun: the plain `ludo` run — the real start of the game. Registers
// "LoginSplash", "MenuScene", "GameScene" and the real-money "MenuScene_RMG"
// and "GameScene_RMG", points the REST client at the game's services (the
// embedded server unless another is named), shows codes delivered on this
// machine as notifications, and with --autoplay walks the whole start flow by
// itself. An online game of the command line (--online N, --create-private,
// --join-private CODE) is started from the menu's buttons the same way; with
// --real-money the walker taps "REAL-MONEY TABLES" and RealMoneyStart picks
// the table in "MenuScene_RMG". A headless run ends with one JSON line: the
// scenes loaded in order, the balance the menu shows and what the run saw of
// its match. Used by app/main.cpp; depends on the App, the scene builders and
// the HTTP client.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/MatchOptions.h"
#include "app/MatchRecord.h"
#include "app/StartFlowAutoplayer.h"

namespace ludo {

struct ServicesAddress {
  std::string httpOrigin;        // "http://127.0.0.1:PORT"; empty: no services (offline only)
  std::filesystem::path outbox;  // the server's message folder when it is on this machine, else empty
  bool embedded = false;         // the game's own server: its codes show on screen as texts do
  std::string referralCode;      // a code the local server accepts, for the autoplayed sign-up
  std::string caFile;            // PEM certificates to trust for an https server; empty: the system's
};

class StartFlowRun {
 public:
  StartFlowRun(App& app, MatchOptions options, ServicesAddress services);
  ~StartFlowRun();

  int run();
  std::string summaryJson() const;
  const std::vector<std::string>& scenesLoaded() const { return scenes_; }

 private:
  // The online game of the command line, for the walker to start from the menu.
  std::optional<StartFlowAutoplayer::OnlineGame> onlineGame() const;

  App& app_;
  MatchOptions options_;
  ServicesAddress services_;
  std::vector<std::string> scenes_;
  MatchRecord record_;
};

}  // namespace ludo
