// MatchRunWatch: sits on the match screen for a command-line run. Every frame
// it copies the match's finish order and result window state into the run's
// MatchRecord, and with --until-result it ends the run once the result window
// has been open for a second. Depends on the engine and GameGUIController.
#pragma once

#include "engine/Component.h"

namespace ludo {

class GameGUIController;
struct MatchRecord;

class MatchRunWatch : public engine::Component {
 public:
  static constexpr double kResultHold = 1.0;  // seconds the result window stays before --until-result stops

  enum class StopAtResult { No, Yes };
  MatchRunWatch(MatchRecord& record, GameGUIController& gui, StopAtResult stop)
      : record_(record), gui_(gui), stop_(stop) {}

  void update() override;

 private:
  MatchRecord& record_;
  GameGUIController& gui_;
  StopAtResult stop_;
};

}  // namespace ludo
