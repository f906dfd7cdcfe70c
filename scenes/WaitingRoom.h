// WaitingRoom: the menu scene's waiting-room screen — the player's own place,
// one place per possible opponent (searching indicator, then picture and
// name), the search's progress line, the private room's code with its share
// control, the private room's start, cancel controls, the failed-join and
// opponent-gone notices and the arrival and departure sounds — wired to
// ControlAvatars and SetMyData; and the join-by-code dialog over the online
// setup. Used by the MenuScene builder; depends on scenes/UiKit, the menus and
// the waiting room's components.
#pragma once

namespace ludo {

class InitMenuScript;

namespace engine {
class Object;
}

namespace scenes {

// Builds the hidden waiting room on top of `root` and publishes it in `menu`.
void buildWaitingRoom(engine::Object* root, InitMenuScript& menu);
// Builds the hidden join-by-code dialog; the online setup (menu.gameConfiguration) opens it.
void buildPrivateCodeDialog(engine::Object* root, InitMenuScript& menu);

}  // namespace scenes
}  // namespace ludo
