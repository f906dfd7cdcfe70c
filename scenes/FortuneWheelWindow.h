// FortuneWheelWindow: the menu's fortune wheel window ("Spin") — the painted
// disc with the slices of the shared wheel table, its pointer and turning
// halo, the spin button, lives and countdown, the coin counter, the video
// offer, the result popups — wired to a FortuneWheelManager. Built hidden;
// the menu shows it. Used by the MenuScene builder; depends on scenes/UiKit,
// MenuWidgets and rewards/.
#pragma once

#include <functional>

namespace ludo {

class FortuneWheelManager;

namespace engine {
class Object;
class Text;
}  // namespace engine

namespace scenes {

struct FortuneWheelWindow {
  engine::Object* window = nullptr;
  FortuneWheelManager* wheel = nullptr;
};

// `menuCoins` is the main menu's coin text; `watchVideo` plays the video that adds a spin.
FortuneWheelWindow buildFortuneWheelWindow(engine::Object* root, engine::Text* menuCoins,
                                           std::function<void()> watchVideo);

}  // namespace scenes
}  // namespace ludo
