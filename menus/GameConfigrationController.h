// GameConfigrationController: the online game setup screen — player count or
// private room, table (entry fee and prize, stepped with minus and plus within
// the table list), rule set toggles, and the play button that starts
// matchmaking, creates the private room or opens the waiting room of a room
// joined by code, once the realtime service is ready (signing in first when
// it is not). Written into the session state. Depends on the engine, the
// session state, the menu's table lists and matchmaking.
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
  // The session's seat count for the search (GameManager::NumberOfPlayers);
  // 2 whenever the screen is created.
  static int& NumberOfPlayers();

  engine::Object* screen = nullptr;  // the setup screen's window
  engine::Text* bidText = nullptr;
  engine::Text* WinText = nullptr;
  engine::Object* MinusButton = nullptr;
  engine::Object* PlusButton = nullptr;
  engine::Object* startbutton = nullptr;
  engine::Text* startbuttonText = nullptr;  // "Play" or "Create"
  engine::Object* ConnectingPanel = nullptr;
  engine::Object* CreateRoomFailed = nullptr;
  engine::Object* privateRoomJoin = nullptr;
  engine::Text* kindText = nullptr;  // which game the screen sets up: two, four players or a private room
  std::array<engine::Toggle*, 3> Toggles{};
  std::array<MyGameMode, 3> modes{MyGameMode::Classic, MyGameMode::Quick, MyGameMode::Master};

  void open(int index);      // the menu's ShowGameConfiguration
  void choosePrivateRoom();  // the private room of the open screen: its label, table list and join entry
  void ChangeBettingAmount(int x);
  void SetNoOfPlayers(int index);
  void selectPlayers(int index);  // SetNoOfPlayers without the display update
  void ChangeGameMode(bool isActive, MyGameMode mode);
  void SetNumberOfPlayers2(int n);
  void ShowBettingText();
  void setCreatedProvateRoom();
  void startGame(int fromWhere);
  void HideThisScreen();
  // The screen as the current type shows it: the kind line, the play label
  // and the join entry. Run when shown and when the kind changes.
  void showKind();
  // A search ended in the waiting room without a match: the play button is back.
  void searchEnded();

  void awake() override;
  void onEnable() override;
  void onDisable() override;
};

}  // namespace ludo
