/*
 * Fills one shared component with the avatar and emoji pictures, on the first call only.
 */
#include "scenes/SharedImages.h"

#include "core/StaticGameVariablesController.h"
#include "engine/Object.h"
#include "scenes/ArtLibrary.h"

namespace ludo::scenes {

void ensureSharedImages() {
  if (StaticGameVariablesController::Instance() != nullptr) return;
  // The controller's own constant supplies the name, so lookups by name match.
  engine::Object* holder = engine::Object::create(StaticGameVariablesController::kObjectName);
  auto* images = holder->addComponent<StaticGameVariablesController>();
  images->avatars = ArtLibrary::avatars();
  images->emoji = ArtLibrary::emojis();
}

}  // namespace ludo::scenes
