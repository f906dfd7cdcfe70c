// GameSceneBuilder_RMG: registers the real-money match scene "GameScene_RMG":
// the match scene of GameSceneBuilder, read from GameManager like every
// match, plus the real-money entry fee, taken once when the scene starts.
// Used by app/ and tests; depends on scenes/GameSceneBuilder and online/.
#pragma once

#include <functional>

namespace ludo {

namespace engine {
class Device;
}

namespace scenes {

struct GameSceneLayout;

class GameSceneBuilder_RMG {
 public:
  static constexpr const char* kSceneName = "GameScene_RMG";

  // `afterBuild`, when given, runs after each build with the finished layout.
  static void registerOn(engine::Device& device, std::function<void(GameSceneLayout&)> afterBuild = {});
};

}  // namespace scenes
}  // namespace ludo
