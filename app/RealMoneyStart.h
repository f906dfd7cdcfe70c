// RealMoneyStart: what a player does in the real-money menu for a
// command-line run (`--real-money` with `--online N`, `--create-private` or
// `--join-private CODE`), once the start flow has walked the sign-in and the
// standard menu's "REAL-MONEY TABLES" button: waits for the tables and the
// lobby, picks the table, and presses the way in — the setup screen's play
// button, the private table's creation (then its start once the run's seats
// are in) or the join by code (retried until the creator's table exists).
// Sits on the root of "MenuScene_RMG". Depends on the engine, the start
// flow's online game and the real-money scene's components.
#pragma once

#include <utility>

#include "app/StartFlowAutoplayer.h"
#include "engine/Component.h"
#include "scenes/MenuSceneBuilder_RMG.h"

namespace ludo {

class RealMoneyStart : public engine::Component {
 public:
  static constexpr double kPoll = 0.5;           // seconds between looks at the tables, lobby and room
  static constexpr double kTablesPatience = 10;  // seconds without tables before playing for no stake

  RealMoneyStart(scenes::MenuSceneLayout_RMG layout, StartFlowAutoplayer::OnlineGame game)
      : layout_(layout), game_(std::move(game)) {}

  void start() override;

 private:
  void waitForTables();
  void chooseTable();
  void waitForLobby();
  void enterRoom();
  void announceCode();
  void startWhenFull();
  void retryJoin();

  scenes::MenuSceneLayout_RMG layout_;
  StartFlowAutoplayer::OnlineGame game_;
  double waitedForTables_ = 0;
  bool waitingShown_ = false;  // the join by code opened the waiting screen
};

}  // namespace ludo
