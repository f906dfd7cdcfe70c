// The real-money menu ("MenuScene_RMG"): shows the player's name and coins
// from GameManager_RMG (back from a match, first takes the wallet from the
// match's GameManager and clears the finished room state), loads the betting tables through APIManager_RMG and
// opens the real-money setup screen for two or four players; the back key
// closes the first open of its panels. Registered as
// GameManager_RMG.initMenuScript_RMG while it lives. Depends on the engine,
// GameManager_RMG and rest/APIManager_RMG.
#pragma once

#include <vector>

#include "core/Betting.h"
#include "engine/Component.h"

namespace ludo {

namespace engine {
class Object;
class Text;
}  // namespace engine

class GameConfigurationController_RMG;

class InitMenuScript_RMG : public engine::Component {
 public:
  // The current device's real-money menu, or null.
  static InitMenuScript_RMG* Instance();

  engine::Text* playerName = nullptr;
  engine::Text* coinsText = nullptr;
  engine::Object* confirmationPanel = nullptr;
  engine::Object* createContestPanel = nullptr;
  engine::Object* joinContestPanel = nullptr;
  engine::Object* profilePanel = nullptr;
  engine::Object* matchPlayers = nullptr;  // the waiting screen
  GameConfigurationController_RMG* gameConfiguration = nullptr;
  bool isCreatingContest = false;

  // The tables of the last answer (APIManager_RMG keeps them).
  const std::vector<Betting>& twoPlayerBetting() const;
  const std::vector<Betting>& fourPlayerBetting() const;

  // index 2: four players, 1: two players, both from the first table; others change nothing.
  void ShowGameConfiguration(int index);
  void SetContestCreation(bool creating);
  void OnBack();  // closes the first open panel

  void start() override;
  void update() override;
  void onDestroy() override;
};

}  // namespace ludo
