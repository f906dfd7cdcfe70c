// DrawStats: how many pictures and texts a frame of the current scene draws —
// each visible Image and each non-empty Text is one draw call of the
// renderer. Used by the frame-time benchmark and the layout tests; depends on
// the engine's SceneManager, Object, Image and Text.
#pragma once

namespace ludo::engine {
class SceneManager;
}

namespace ludo::scenes {

struct DrawStats {
  int images = 0;
  int texts = 0;
  int drawCalls() const { return images + texts; }

  // Walks the active roots in drawing order, as the renderer does.
  static DrawStats of(const engine::SceneManager& scenes);
};

}  // namespace ludo::scenes
