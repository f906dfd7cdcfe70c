// MenuRewards: puts the rewards and ads into the menu scene — the fortune
// wheel window and its button beside the title, the rewarded video behind
// the video window's WATCH button with the one-hour lock on the video
// button, the banner, the menu's interstitial, the server-time polling of
// the cooldown and the in-game display of due notifications. Used by the
// MenuScene builder; depends on scenes/FortuneWheelWindow, menus/ and rewards/.
#pragma once

namespace ludo {

class InitMenuScript;

namespace engine {
class Object;
}

namespace scenes {

struct MenuRewardsLayout {
  engine::Object* wheelWindow = nullptr;
  engine::Object* wheelButton = nullptr;
};

MenuRewardsLayout addMenuRewards(engine::Object* root, InitMenuScript& menu);

}  // namespace scenes
}  // namespace ludo
