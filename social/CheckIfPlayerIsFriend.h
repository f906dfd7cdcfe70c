// The friend check of the match screen's player-info window: the add-friend
// button shows only for another human player of an online match who is not
// a friend yet. Registers the button as GameManager.friendButtonMenu.
// Depends on the engine, the session state and the device's account client.
#pragma once

#include <string>

#include "engine/Component.h"

namespace ludo {

namespace engine {
class Object;
}

class CheckIfPlayerIsFriend : public engine::Component {
 public:
  engine::Object* addFriendButton = nullptr;

  // Hides the button at once for an offline or local match, a bot or the
  // player itself; otherwise reads the friends list and hides it when
  // `playerId` is on it. A failed read leaves the button as it is.
  void check(const std::string& playerId);

  void start() override;
  void onDestroy() override;

 private:
  std::string checking_;  // the player the last check is for
};

}  // namespace ludo
