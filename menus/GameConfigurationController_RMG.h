// The real-money setup screen: the table (its entry fee, stepped with minus
// and plus within the real-money table list of the chosen kind) and the play
// button, which checks the coins and then creates a private table, opens the
// waiting screen for one joined by code, or starts the random search.
// Written into GameManager_RMG. Depends on the engine, GameManager_RMG,
// InitMenuScript_RMG, SetMyData_RMG and PhotonNetworkManager_RMG.
#pragma once

#include "engine/Component.h"

namespace ludo {

namespace engine {
class Object;
class Text;
}  // namespace engine

class SetMyData_RMG;

class GameConfigurationController_RMG : public engine::Component {
 public:
  engine::Text* bidText = nullptr;  // the entry fee; the prize is not shown here
  engine::Object* MinusButton = nullptr;
  engine::Object* PlusButton = nullptr;
  engine::Object* startbutton = nullptr;
  engine::Object* dialog = nullptr;  // not enough coins
  SetMyData_RMG* setMyData = nullptr;

  void ChangeBettingAmount(int x);
  void ShowBettingText();
  void setCreatedProvateRoom();  // JoinedByID = false
  void startGame();
  void startRandomGame();

  void onEnable() override;
};

}  // namespace ludo
