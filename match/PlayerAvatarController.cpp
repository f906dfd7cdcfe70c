/*
 * Updates what a seat's avatar frame shows. The scene objects are checked for null before use, so
 * a partly wired frame simply skips those parts. Both showing a player and marking one as gone set
 * the name through setName(), which applies the length limit.
 */
#include "match/PlayerAvatarController.h"

#include "core/TextChecks.h"

#include "engine/AudioSource.h"
#include "engine/Image.h"
#include "engine/Object.h"
#include "engine/Text.h"

namespace ludo {

void PlayerAvatarController::PlayerLeftRoom() {
  if (finished) return;
  if (PlayerLeftRoomAudio != nullptr) PlayerLeftRoomAudio->play();
  Active = false;
  setName("");
  if (MainObject != nullptr) MainObject->setLocalScale(engine::Vec2{0.8f, 0.8f});
  if (leftRoomObject != nullptr) leftRoomObject->setActive(true);
}

void PlayerAvatarController::setPositionSprite(int index) {
  // Places count from 1 and pictures from 0, so index 1 shows PositionSprites[0]. A bad index
  // returns before the badge is switched on.
  if (Position == nullptr || index < 1 || index > static_cast<int>(PositionSprites.size())) return;
  Position->setActive(true);
  if (auto* image = Position->getComponent<engine::Image>()) image->sprite = PositionSprites[index - 1];
}

void PlayerAvatarController::ShowPlayer(const std::string& name, const std::shared_ptr<engine::Sprite>& avatar) {
  setName(name);
  // Without a new avatar the current picture stays.
  if (avatar != nullptr && Avatar != nullptr)
    if (auto* image = Avatar->getComponent<engine::Image>()) image->sprite = avatar;
}

// The search includes inactive children, so the name can be set while its text is hidden.
void PlayerAvatarController::setName(const std::string& name) {
  if (Name == nullptr) return;
  // One line under the picture: a long name is cut rather than wrapped out of its frame.
  if (auto* text = Name->getComponentInChildren<engine::Text>(engine::Search::IncludeInactive))
    text->text = shortened(name, 13);
}

void PlayerAvatarController::showCrown() {
  if (Crown != nullptr) Crown->setActive(true);
}

}  // namespace ludo
