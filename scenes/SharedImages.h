// The holder of shared images (avatars, emoji) that components find by the
// object name "StaticGameVariablesContainer": made once by the first scene
// that needs it and kept across scene loads. Used by the scene builders;
// depends on core's StaticGameVariablesController and the art library.
#pragma once

namespace ludo::scenes {

// Makes the holder under the current device unless one exists.
void ensureSharedImages();

}  // namespace ludo::scenes
