// A seat's avatar frame: name, picture, place badge, crown and the "left"
// marker, and the two flags turn order and the match end rest on: `Active`
// (still plays) and `finished` (result settled). Set up by the match scene,
// filled by GameGUIController. Depends on the engine.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace ludo {

namespace engine {
class AudioSource;
class Object;
class Sprite;
}  // namespace engine

class PlayerAvatarController : public engine::Component {
 public:
  engine::Object* Name = nullptr;    // carries a Text
  engine::Object* Avatar = nullptr;  // carries an Image
  engine::Object* Timer = nullptr;
  engine::Object* leftRoomObject = nullptr;
  engine::Object* MainObject = nullptr;
  engine::Object* Crown = nullptr;
  engine::Object* Position = nullptr;                            // carries an Image
  std::vector<std::shared_ptr<engine::Sprite>> PositionSprites;  // 1st, 2nd, 3rd, 4th
  bool Active = true;
  bool finished = false;
  engine::AudioSource* PlayerLeftRoomAudio = nullptr;

  // The player left: sound, inactive, no name, shrunk frame, "left" marker.
  // Nothing changes for a seat whose result is settled.
  void PlayerLeftRoom();
  // Shows badge `index` (1 = first place). An index without a picture is ignored.
  void setPositionSprite(int index);
  void PlayerFinishedGame() {}

  // Shows `name`, and `avatar` when there is one.
  void ShowPlayer(const std::string& name, const std::shared_ptr<engine::Sprite>& avatar);
  void setName(const std::string& name);
  void showCrown();
};

}  // namespace ludo
