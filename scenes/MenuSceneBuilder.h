// MenuSceneBuilder: registers the menu scene "MenuScene" — the top bar with
// avatar, name, coins, sound, vibration and settings, the ways into a match,
// the small links row, the table list, and the menu's windows (settings, online setup,
// offline and pass-and-play setup, player info, profile editor, rename, log
// out, exit, about, privacy, not enough coins, video) — and wires them to the
// menu components. Used by app/ and tests; depends on scenes/UiKit and menus/.
#pragma once

namespace ludo {

class InitMenuScript;

namespace engine {
class Device;
class Object;
}  // namespace engine

namespace scenes {

struct MenuSceneLayout {
  engine::Object* root = nullptr;
  InitMenuScript* menu = nullptr;
};

class MenuSceneBuilder {
 public:
  static constexpr const char* kSceneName = "MenuScene";

  static void registerOn(engine::Device& device);
  // Builds the scene now under the current device.
  static MenuSceneLayout build();
};

}  // namespace scenes
}  // namespace ludo
