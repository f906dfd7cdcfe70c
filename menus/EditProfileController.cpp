/*
 * Lets the player choose a picture and a name, holding the picture choice in avatarIndex until it
 * is saved. start() builds the buttons, ClickButton moves the mark, and Save checks the name
 * before it updates the player record, the session and the menu. The same string, "fb" or a
 * decimal number, names a picture on its button, in the record and in the lookup.
 */
#include "menus/EditProfileController.h"

#include "core/GameManager.h"
#include "core/MyPlayerData.h"
#include "core/StaticGameVariablesController.h"
#include "core/TextChecks.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/Object.h"
#include "engine/Text.h"

namespace ludo {

namespace {

const engine::Color kChosen = engine::Color::hex(0x3ccf5a);

void tint(engine::Object* frame, engine::Color colour) {
  if (!frame) return;
  if (auto* image = frame->getComponent<engine::Image>()) image->color = colour;
}

}  // namespace

void EditProfileController::start() {
  GameManager& session = GameManager::Instance();
  // Starting from the stored choice lets Save keep it when no button is clicked.
  avatarIndex = session.myPlayerData.GetAvatarIndex();
  if (auto* holder = engine::Object::find(StaticGameVariablesController::kObjectName))
    staticController = holder->getComponent<StaticGameVariablesController>();
  if (changeName) changeName->setText(session.nameMy);
  if (session.facebookAvatar) addButton(session.facebookAvatar, "fb", avatarIndex);
  // Without the holder there are no built-in pictures to list; the social one, if present, is
  // already added.
  if (!staticController) return;
  for (size_t n = 0; n < staticController->avatars.size(); ++n)
    addButton(staticController->avatars[n], std::to_string(n), avatarIndex);
}

void EditProfileController::addButton(const std::shared_ptr<engine::Sprite>& sprite, const std::string& index,
                                      const std::string& stored) {
  if (!buttonPrefab || !gridView) return;
  engine::Object* made = buttonPrefab(gridView);
  auto* part = made->getComponent<ProfilePictureController>();
  if (!part) return;
  if (part->picture)
    if (auto* image = part->picture->getComponent<engine::Image>()) image->sprite = sprite;
  if (stored == index) tint(part->frame, kChosen);
  engine::Object* frame = part->frame;
  if (auto* button = made->getComponent<engine::Button>()) {
    button->onClick.removeAllListeners();
    // Both values are captured by copy: index may refer to a temporary string made in start(),
    // gone long before a click.
    button->onClick.addListener([this, index, frame] { ClickButton(index, frame); });
  }
  buttons.push_back(frame);
}

void EditProfileController::ClickButton(const std::string& index, engine::Object* border) {
  avatarIndex = index;
  // Whitening every frame first means the previous choice need not be remembered.
  for (engine::Object* frame : buttons) tint(frame, engine::Color::white());
  tint(border, kChosen);
}

void EditProfileController::Save() {
  const std::string name = changeName ? changeName->text() : std::string();
  // A name that can't be shown or sent is refused here, before anything is written.
  if (auto problem = nameProblem(name)) {
    if (message) message->text = *problem;
    return;
  }
  if (message) message->text.clear();
  GameManager& session = GameManager::Instance();
  session.myPlayerData.UpdateUserData({{MyPlayerData::AvatarIndexKey, avatarIndex}, {MyPlayerData::PlayerName, name}});
  if (PlayerNameMain) PlayerNameMain->text = name;
  session.nameMy = name;
  SpriteRef picture;
  if (avatarIndex == "fb") {
    picture = session.facebookAvatar;
  } else if (staticController) {
    // stoul throws on text that is no number or is too large; the catch then leaves the picture as
    // it was. With 10 pictures, "9" is the last index accepted.
    try {
      const size_t n = static_cast<size_t>(std::stoul(avatarIndex));
      // A stored number past the built-in list keeps the old picture.
      if (n < staticController->avatars.size()) {
        picture = staticController->avatars[n];
        session.avatarMyIndex = static_cast<int>(n);
      }
    } catch (const std::exception&) {}
  }
  // Empty when no picture was found, for example "fb" without a loaded social picture; the session
  // and the menu then keep the old one.
  if (picture) {
    session.avatarMy = picture;
    if (PlayerAvatarMain)
      if (auto* image = PlayerAvatarMain->getComponent<engine::Image>()) image->sprite = picture;
  }
  gameObject().setActive(false);
}

}  // namespace ludo
