/*
 * Publishes the waiting-room screen in the session state while the screen exists, so that
 * current() can find it, and refills its picture, name and places when a search opens.
 */
#include "online/SetMyData.h"

#include "core/GameManager.h"
#include "core/OwnAvatar.h"
#include "engine/Image.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "online/ControlAvatars.h"

namespace ludo {

SetMyData* SetMyData::current() {
  engine::Object* holder = GameManager::Instance().matchPlayerObject;
  return holder != nullptr ? holder->getComponent<SetMyData>() : nullptr;
}

void SetMyData::start() {
  auto& session = GameManager::Instance();
  session.matchPlayerObject = &gameObject();
  session.backButtonMatchPlayers = backButton;
}

void SetMyData::onDestroy() {
  auto& session = GameManager::Instance();
  // Clears the pointers only while they are still this screen's own, since another screen may have
  // run start() before this one is destroyed.
  if (session.matchPlayerObject == &gameObject()) {
    session.matchPlayerObject = nullptr;
    session.backButtonMatchPlayers = nullptr;
  }
}

void SetMyData::MatchPlayer() {
  const auto& session = GameManager::Instance();
  // Without an own picture the image keeps the sprite it already has.
  if (avatar != nullptr)
    if (SpriteRef picture = ownAvatar()) avatar->sprite = picture;
  if (myName != nullptr) myName->text = session.nameMy;
  if (controlAvatars != nullptr) controlAvatars->reset();
}

void SetMyData::setBackButton(bool shown) { show(backButton, shown); }

}  // namespace ludo
