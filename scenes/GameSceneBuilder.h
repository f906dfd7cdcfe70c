// GameSceneBuilder: registers the match scene "GameScene" with a device's
// SceneManager. Its builder lays the screen out (GameSceneLayout), adds the
// match components — fields, pawns, dice, rules, match flow, clocks, avatars,
// result and chat windows, pause watch, back key — and sets the fields they
// read, the way the scene file of a phone game would.
// Used by app/ and by tests; depends on scenes/, match/ and the online manager's entry fee.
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
  // The real-money match: the same scene, which takes the table's entry fee
  // once when it is built (the real-money room manager starts the match
  // without asking for it).
  static constexpr const char* kRealMoneySceneName = "GameScene_RMG";

  // Registers "GameScene" on `device`. `afterBuild`, when given, runs after
  // each build with the finished layout (the command line's autoplay and
  // tests hook in there).
  static void registerOn(engine::Device& device, std::function<void(GameSceneLayout&)> afterBuild = {});
  // Registers "GameScene_RMG" on `device`, with the same hook.
  static void registerRealMoneyOn(engine::Device& device, std::function<void(GameSceneLayout&)> afterBuild = {});

  // Builds the scene now under the current device (what the registered builder runs).
  static GameSceneLayout build();
};

}  // namespace scenes
}  // namespace ludo
