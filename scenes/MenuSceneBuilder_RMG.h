// MenuSceneBuilder_RMG: registers the real-money menu scene "MenuScene_RMG"
// — the player's name and coins, the ways into a table (two players, four
// players, create a private table, join one by its code), the real-money
// setup window, the waiting screen and the not-enough-coins dialog — with
// its room manager, and wires them to the real-money components. Used by
// app/ and tests; depends on scenes/UiKit, menus/ and online/.
#pragma once

#include <functional>

namespace ludo {

class InitMenuScript_RMG;
class GameConfigurationController_RMG;
class PhotonNetworkManager_RMG;
class ControlAvatars_RMG;
class SetMyData_RMG;

namespace engine {
class Device;
class InputField;
class Object;
}  // namespace engine

namespace scenes {

struct MenuSceneLayout_RMG {
  engine::Object* root = nullptr;
  InitMenuScript_RMG* menu = nullptr;
  GameConfigurationController_RMG* setup = nullptr;
  PhotonNetworkManager_RMG* rooms = nullptr;
  ControlAvatars_RMG* waiting = nullptr;
  SetMyData_RMG* opener = nullptr;
  engine::InputField* joinCode = nullptr;  // the code typed to join a private table
};

class MenuSceneBuilder_RMG {
 public:
  static constexpr const char* kSceneName = "MenuScene_RMG";

  // Registers the scene; `afterBuild`, when given, runs after each build
  // (the command line's table choice hooks in there).
  static void registerOn(engine::Device& device, std::function<void(MenuSceneLayout_RMG&)> afterBuild = {});
  // Builds the scene now under the current device.
  static MenuSceneLayout_RMG build();
  // The way in from the standard menu: the real-money sign-in (APIManager_RMG,
  // made once and kept across scenes) fetches the profile into
  // GameManager_RMG and opens this scene; without a stored sign-in nothing opens.
  static void enter();
};

}  // namespace scenes
}  // namespace ludo
