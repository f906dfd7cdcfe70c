// GameSceneBuilder: registers the match scene "GameScene" with a device's
// SceneManager. Its builder lays the screen out (GameSceneLayout), adds the
// match components — fields, pawns, dice, rules, match flow, clocks, avatars,
// result and chat windows, pause watch, back key — and sets the fields they
// read, the way the scene file of a phone game would.
// Used by app/ and by tests; depends on scenes/ and match/.
#pragma once

#include <functional>

namespace ludo {

namespace engine {
class Device;
}

namespace scenes {

struct GameSceneLayout;

class GameSceneBuilder {
 public:
  static constexpr const char* kSceneName = "GameScene";

  // Registers "GameScene" on `device`. `afterBuild`, when given, runs after
  // each build with the finished layout (the command line's autoplay and
  // tests hook in there).
  static void registerOn(engine::Device& device, std::function<void(GameSceneLayout&)> afterBuild = {});

  // Builds the scene now under the current device (what the registered builder runs).
  static GameSceneLayout build();
};

}  // namespace scenes
}  // namespace ludo
