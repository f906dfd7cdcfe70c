// PlayerInfoWindow: builds the player-info window (picture, name, the
// statistics rows, the dice record, and the edit-profile or add-friend
// button) with its PlayerInfoController. The menu shows it for the player,
// the match screen for a tapped avatar. Depends on scenes/MenuWidgets and
// menus/PlayerInfoController.
#pragma once

#include <functional>

namespace ludo {

class PlayerInfoController;

namespace engine {
class Object;
}

namespace scenes {

// A hidden window under `root`; `editProfile` runs after its edit-profile button closed it.
PlayerInfoController* buildPlayerInfoWindow(engine::Object* root, std::function<void()> editProfile);

}  // namespace scenes
}  // namespace ludo
