#include "online/PlayFabManager.h"

#include "accounts/PlayerRecordOperations.h"
#include "core/GameManager.h"
#include "engine/Object.h"
#include "platform/rooms/RoomClient.h"

namespace ludo {

platform::RoomClient* PlayFabManager::room() {
  auto* manager = GameManager::Instance().playfabManager;
  return manager != nullptr ? manager->roomClient : nullptr;
}

const protocol::RoomSnapshot* PlayFabManager::currentRoom() {
  auto* client = room();
  return client != nullptr && client->inRoom() ? client->room() : nullptr;
}

std::string PlayFabManager::localNickname(const platform::RoomClient& client) {
  if (const auto* me = client.localPlayer()) return me->nickname;
  return client.settings().nickname;
}

void PlayFabManager::addCoinsRequest(int count) { PlayerRecordOperations::addCoinsRequest(count); }

void PlayFabManager::awake() {
  auto& session = GameManager::Instance();
  if (session.playfabManager != nullptr && session.playfabManager != this) {
    engine::Object::destroy(&gameObject());
    return;
  }
  session.playfabManager = this;
  gameObject().dontDestroyOnLoad();
}

void PlayFabManager::onDestroy() {
  auto& session = GameManager::Instance();
  if (session.playfabManager == this) session.playfabManager = nullptr;
}

}  // namespace ludo
