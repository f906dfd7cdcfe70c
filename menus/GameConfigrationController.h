// GameConfigrationController: the online game setup screen — player count,
// table (entry fee and prize, stepped with minus and plus within the table
// list), rule set toggles, and the play button that starts matchmaking once
// the realtime service is ready. Written into the session state. Depends on
// the engine, the session state and the menu's table lists.
#pragma once

#include <array>
#include <cstdint>

#include "core/MyGameMode.h"
#include "engine/Component.h"

namespace ludo {

namespace engine {
class Object;
class Text;
class Toggle;
}  // namespace engine

class GameConfigrationController : public engine::Component {
 public:
  static uint8_t& NumberOfPlayers();  // 2 whenever the screen is created

  engine::Object* screen = nullptr;  // the setup screen's window
  engine::Text* bidText = nullptr;
  engine::Text* WinText = nullptr;
  engine::Object* MinusButton = nullptr;
  engine::Object* PlusButton = nullptr;
  engine::Object* startbutton = nullptr;
  engine::Text* startbuttonText = nullptr;  // "Play" or "Create"
  engine::Object* ConnectingPanel = nullptr;
  engine::Object* privateRoomJoin = nullptr;
  std::array<engine::Toggle*, 3> Toggles{};
  std::array<MyGameMode, 3> modes{MyGameMode::Classic, MyGameMode::Quick, MyGameMode::Master};

  void open(int index);  // the menu's ShowGameConfiguration
  void ChangeBettingAmount(int x);
  void SetNoOfPlayers(int index);
  void selectPlayers(int index);  // SetNoOfPlayers without the display update
  void ChangeGameMode(bool isActive, MyGameMode mode);
  void SetNumberOfPlayers2(int n);
  void ShowBettingText();
  void setCreatedProvateRoom();
  void startGame(int fromWhere);
  void HideThisScreen();

  void awake() override;
  void onEnable() override;
  void onDisable() override;
};

}  // namespace ludo
