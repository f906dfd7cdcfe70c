// The carrier of the shared images: selectable avatars and all emoji, pack
// after pack, with the pack layout. Lives on the persistent scene object
// "StaticGameVariablesContainer"; the chat window, the roster, the shop and
// the waiting room read it. Depends on the engine.
#pragma once

#include <memory>
#include <vector>

#include "engine/Component.h"

namespace ludo {

namespace engine {
class Sprite;
}

class StaticGameVariablesController : public engine::Component {
 public:
  // The name other components find the carrier object by.
  static constexpr const char* kObjectName = "StaticGameVariablesContainer";

  // The live instance of the current device, or null.
  static StaticGameVariablesController*& Instance();

  std::vector<std::shared_ptr<engine::Sprite>> avatars;  // by avatar number (scene)
  std::vector<std::shared_ptr<engine::Sprite>> emoji;    // packsCount x emojiPerPack images (scene)
  int emojiPerPack = 10;
  int packsCount = 6;

  // Destroys this carrier's object at once (if it still exists).
  void destroy();

  // The first instance becomes Instance; a later one destroys its own object.
  // Either way the object survives scene loads.
  void awake() override;
  void onDestroy() override;
};

}  // namespace ludo
