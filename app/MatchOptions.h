// MatchOptions: the command line that starts `ludo` straight into a match —
// --offline N (bots), --local N (pass-and-play seats), --online N (a public
// table), --table ID, --create-private, --join-private CODE, --real-money, --mode, --autoplay,
// --until-result, --log FILE, --show chat|quit — and what it does to the session before the
// match scene loads. Used by app/main.cpp; depends on CLI11, the session state
// and the rules kernel's bot script.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/MyGameMode.h"

namespace CLI {
class App;
}

namespace ludo {

namespace engine {
class Device;
}

class MatchOptions {
 public:
  enum class Kind { None, Offline, Local, Online };

  // Adds the match options to `cli`; the values land in this object.
  // `startScreens`: the screens the start flow can stop at, for --show's help.
  void addTo(CLI::App& cli, const std::vector<std::string>& startScreens);

  // A message saying what is wrong with the options, or nothing.
  // `runLengthGiven`: the run has a --run length.
  std::optional<std::string> validate(bool runLengthGiven) const;

  // True when a match was asked for on the command line.
  bool wantsMatch() const { return offlineBots > 0 || localSeats > 0 || online(); }
  // An online match: --online N, --create-private or --join-private CODE.
  bool online() const { return onlinePlayers > 0 || createPrivate || !joinPrivate.empty(); }
  // True when any match option was given (a match then runs, offline
  // against three bots unless --offline or --local say otherwise).
  bool anyGiven() const {
    return wantsMatch() || autoplay || untilResult || !logFile.empty() || !show.empty() || modeGiven;
  }
  Kind kind() const;
  int seats() const;  // seats in play, the local player's included

  // Sets the session up for an offline or pass-and-play match (rule set,
  // opponent count, avatars, a fresh bot script from the device's random
  // source). Call on the device that will run the match, before it loads
  // the scene "GameScene". An online game is set up by the menu's setup screen.
  void prepareSession(engine::Device& device) const;

  int offlineBots = 0;    // 1..3
  int localSeats = 0;     // 2..4
  int onlinePlayers = 0;  // 2 or 4: a public table of that many seats
  int tableId = 0;        // a table of GetTableBet; 0: the first of its kind
  bool createPrivate = false;
  std::string joinPrivate;  // the code of a private room to join
  bool realMoney = false;   // the online match is found and played through the real-money menu
  std::string mode = "Classic";
  bool modeGiven = false;
  bool autoplay = false;
  bool untilResult = false;
  std::string logFile;
  std::string show;  // "chat" or "quit": put that window on screen before the run ends

  MyGameMode gameMode() const;
};

}  // namespace ludo
