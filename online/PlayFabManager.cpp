#include "online/PlayFabManager.h"

#include "accounts/PlayerRecordOperations.h"
#include "core/GameManager.h"
#include "engine/Device.h"
#include "engine/Object.h"
#include "platform/services/Services.h"

namespace ludo {

platform::RoomClient* PlayFabManager::room() { return engine::Device::current().services().room.get(); }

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
