/*
 * Hides the add-friend button of a player window when it has no use there. The session holds a
 * pointer to the button from start to destruction, while each check may end at once or wait for
 * the friends list. Nothing here shows the button again.
 */
#include "social/CheckIfPlayerIsFriend.h"

#include <algorithm>

#include "core/GameManager.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "match/PlayerObject.h"
#include "online/PlayFabManager.h"
#include "platform/services/Services.h"

namespace ludo {

void CheckIfPlayerIsFriend::start() { GameManager::Instance().friendButtonMenu = addFriendButton; }

void CheckIfPlayerIsFriend::onDestroy() {
  auto& session = GameManager::Instance();
  // Another instance may have registered its own button since; that one must stay.
  if (session.friendButtonMenu == addFriendButton) session.friendButtonMenu = nullptr;
}

void CheckIfPlayerIsFriend::check(const std::string& playerId) {
  if (addFriendButton == nullptr) return;
  // Set before the early returns, so a reply still pending for an earlier player is dropped even
  // when this check asks for no list.
  checking_ = playerId;
  const auto& session = GameManager::Instance();
  auto* accounts = device().services().accounts.get();
  const auto* manager = PlayFabManager::instance();
  const bool self = manager != nullptr && playerId == manager->PlayFabId;
  if (session.offlineMode || session.LocalMode || PlayerObject::isBotId(playerId) || self || accounts == nullptr) {
    if (session.offlineMode || session.LocalMode || self) addFriendButton->setActive(false);
    return;
  }
  accounts->getFriendsList(
      platform::FriendsScope::IncludeSocialFriends,
      guarded([this, playerId](const std::vector<platform::FriendInfo>& friends) {
        if (playerId != checking_) return;  // the window shows somebody else by now
        const bool known =
            std::any_of(friends.begin(), friends.end(), [&](const auto& f) { return f.friendAccountId == playerId; });
        if (known) addFriendButton->setActive(false);
      }),
      [](const platform::AccountError& error) { engine::debugLogError("Playfab Error: " + error.errorMessage); });
}

}  // namespace ludo
