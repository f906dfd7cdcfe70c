// A small scene that shows the engine at work (coloured board cells, a
// spinning die face, a radial countdown ring, a button with a click sound)
// until the game's own scenes are registered. Registered as "Demo".
#pragma once

namespace ludo::engine {
class SceneManager;
}

namespace ludo {

void registerDemoScene(engine::SceneManager& scenes);

}  // namespace ludo
