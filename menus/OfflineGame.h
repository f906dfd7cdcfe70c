// OfflineGame: the offline and pass-and-play setup screen of the main menu.
// It shows the offline or the local start button, keeps the number of
// opponents chosen, and starts the match: a clean session (MatchStart), the
// flags and the bot script, then the scene "GameScene". Depends on the
// engine and menus/MatchStart.
#pragma once

#include "engine/Component.h"

namespace ludo {

namespace engine {
class Object;
}

class OfflineGame : public engine::Component {
 public:
  int NumeberOfPlayers = 1;                 // opponents; 1 whenever the screen is shown
  engine::Object* OfflineButton = nullptr;  // start against bots
  engine::Object* LocalButton = nullptr;    // start pass-and-play
  engine::Object* Menu = nullptr;           // the screen

  void SetNumberOfPlayer(int i);
  void LoadOfflineMode();
  void LoadOfflineMode(int i);
  void LoadlocalMode();
  void LoadlocalMode(int i);
  void EnableOfflineMode();
  void EnablelocalMode();

  void onEnable() override;

 private:
  void load(bool local, int opponents);
};

}  // namespace ludo
