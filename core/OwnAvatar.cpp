/*
 * Prefers the session's picture, then the built-in avatar numbered avatarMyIndex, using entry 0
 * when that number is out of range; without a picture or built-in avatars it returns null.
 */
#include "core/OwnAvatar.h"

#include "core/GameManager.h"
#include "core/StaticGameVariablesController.h"

namespace ludo {

SpriteRef ownAvatar() {
  const GameManager& session = GameManager::Instance();
  if (session.avatarMy) return session.avatarMy;
  const StaticGameVariablesController* statics = StaticGameVariablesController::Instance();
  if (statics == nullptr || statics->avatars.empty()) return nullptr;
  const size_t count = statics->avatars.size();
  const int index = session.avatarMyIndex;
  return statics->avatars[index >= 0 && static_cast<size_t>(index) < count ? static_cast<size_t>(index) : 0];
}

}  // namespace ludo
