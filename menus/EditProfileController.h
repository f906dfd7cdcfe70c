// EditProfileController: the profile editor — one button per built-in avatar
// (and the social picture when there is one) with a frame that turns green
// when chosen, a name field, and Save, which writes both to the player record
// and to the menu. Nothing changes before Save. ProfilePictureController is
// the component on each avatar button. Depends on the engine, the session state and
// the shared images holder.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace ludo {

namespace engine {
class Object;
class InputField;
class Text;
class Sprite;
}  // namespace engine

class StaticGameVariablesController;

class ProfilePictureController : public engine::Component {
 public:
  engine::Object* picture = nullptr;  // Image
  engine::Object* frame = nullptr;    // Image: white = not chosen, green = chosen
};

class EditProfileController : public engine::Component {
 public:
  engine::InputField* changeName = nullptr;
  engine::Object* gridView = nullptr;  // container of the avatar buttons
  // Makes one avatar button under gridView (the scene's template).
  std::function<engine::Object*(engine::Object* parent)> buttonPrefab;
  std::string avatarIndex;  // decimal avatar number or "fb"
  engine::Text* PlayerNameMain = nullptr;
  engine::Object* PlayerAvatarMain = nullptr;  // Image
  engine::Text* message = nullptr;             // why a name was refused
  StaticGameVariablesController* staticController = nullptr;
  std::vector<engine::Object*> buttons;  // frames, in creation order

  void ClickButton(const std::string& index, engine::Object* border);
  void Save();

  void start() override;

 private:
  void addButton(const std::shared_ptr<engine::Sprite>& sprite, const std::string& index, const std::string& stored);
};

}  // namespace ludo
