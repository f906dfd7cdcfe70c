// The real-money menu's waiting screen: the own picture, one place per
// possible opponent with its searching indicator, the private table's code
// and the cancel controls, without sounds, invite buttons or versus artwork.
// It counts arrivals in GameManager_RMG and asks the real-money room manager
// to wait or to start once the table is full. Registered as
// GameManager_RMG.controlAvatars while it lives; every screen part may stay
// null. Depends on the engine, GameManager_RMG and PhotonNetworkManager_RMG.
#pragma once

#include <array>
#include <string>

#include "engine/Component.h"

namespace ludo {

namespace engine {
class Image;
class Object;
class Text;
}  // namespace engine

class ControlAvatars_RMG : public engine::Component {
 public:
  static constexpr double kCancelDelay = 3.0;        // cancelMatching waits this long
  static constexpr double kOpponentGoneDelay = 5.0;  // cancelGameInvoke after the opponent left

  // [SECTION] Screen parts (scene)
  engine::Object* matchPlayersCanvas = nullptr;
  std::array<engine::Object*, 3> OppoAvatar{};
  std::array<engine::Image*, 3> OppoAvatarImage{};
  std::array<engine::Object*, 3> OppoProgressBar{};
  engine::Object* RoomIDObject = nullptr;
  engine::Text* RoomIDText = nullptr;
  engine::Object* CancelButton = nullptr;
  engine::Object* cancelGameButton = nullptr;
  bool GameSceneLoaded = false;
  bool foundPlayer = false;  // read by the cancel; nothing sets it

  // [SECTION] Operations
  void reset();
  void setCancelButton();
  void updateRoomID(const std::string& name);  // also GameManager_RMG.privateRoomID
  void PlayerJoined(int slot, const std::string& id);
  void PlayerDisconnected(int slot);
  void ShowJoinFailed(const std::string& message);
  void CancelWaitingForPlayer();  // leaves the room, nothing more
  void cancelMatching();
  void StartGamePrivate();
  void startGame();
  void cancelGameInvoke();

  void awake() override;
  void start() override;
  void onDestroy() override;

 private:
  bool privateCreator() const;
};

}  // namespace ludo
