// MenuWidgets: the pieces the menu's windows share — a click binding, the
// animated window with its close button, captions — used by the MenuScene
// builder and by the player-info window the match screen shows too. Depends
// on scenes/UiKit and the menus' window transition.
#pragma once

#include <functional>
#include <string>

#include "engine/Color.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "engine/Vec2.h"
#include "scenes/UiKit.h"

namespace ludo::scenes {

// Adds `fn` to the Button on `o`.
void onClick(engine::Object* o, std::function<void()> fn);
// A window (hidden) with its pop animation and a close button in the panel's corner.
engine::Object* animatedWindow(const std::string& name, engine::Object* root, engine::Vec2 size,
                               const std::string& title);
// The window's light panel, where its content goes.
engine::Object* body(engine::Object* window);
engine::Text* caption(engine::Object* parent, const std::string& name, engine::Vec2 position, engine::Vec2 size,
                      const std::string& text, int fontSize, engine::Color colour = ui::kInk);

}  // namespace ludo::scenes
