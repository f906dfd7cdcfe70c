/*
 * Registers a scene builder that runs the plain match build and then adds the entry fee component
 * to its root.
 */
#include "scenes/GameSceneBuilder_RMG.h"

#include "engine/Device.h"
#include "engine/Object.h"
#include "engine/SceneManager.h"
#include "online/MatchEntryFee_RMG.h"
#include "scenes/GameSceneBuilder.h"
#include "scenes/GameSceneLayout.h"

namespace ludo::scenes {

void GameSceneBuilder_RMG::registerOn(engine::Device& device, std::function<void(GameSceneLayout&)> afterBuild) {
  device.scenes().registerScene(kSceneName, [afterBuild = std::move(afterBuild)] {
    GameSceneLayout layout = GameSceneBuilder::build();
    // Added before the hook runs, so afterBuild gets the layout with the fee component in place.
    layout.root->addComponent<MatchEntryFee_RMG>();
    if (afterBuild) afterBuild(layout);
  });
}

}  // namespace ludo::scenes
