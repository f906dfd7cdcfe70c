// The online manager's friends and chat presence: the work is its FriendsChat
// component's, on the same persistent object.
#include "engine/Object.h"
#include "online/PlayFabManager.h"
#include "social/FriendsChat.h"

namespace ludo {

void PlayFabManager::addFriendsChat() {
  if (gameObject().getComponent<FriendsChat>() == nullptr) gameObject().addComponent<FriendsChat>();
}

void PlayFabManager::connectToChat() {
  if (auto* chat = gameObject().getComponent<FriendsChat>()) chat->connectToChat();
}

void PlayFabManager::GetPlayfabFriends() {
  if (auto* chat = gameObject().getComponent<FriendsChat>()) chat->GetPlayfabFriends();
}

void PlayFabManager::challengeFriend(const std::string& id, const std::string& message) {
  if (auto* chat = gameObject().getComponent<FriendsChat>()) (void)chat->challengeFriend(id, message);
}

}  // namespace ludo
