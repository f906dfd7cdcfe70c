/*
 * Builds the shared window frame and hands back the objects and components that callers fill in
 * and wire up.
 */
#include "scenes/MenuWidgets.h"

#include "engine/Button.h"
#include "menus/InitMenuScript.h"
#include "menus/WindowTransitionController.h"

namespace ludo::scenes {

using engine::Object;
using engine::Vec2;

// The object must already carry a Button. Listeners add up, so a second call on the same object
// does not replace the first.
void onClick(Object* o, std::function<void()> fn) {
  o->getComponent<engine::Button>()->onClick.addListener(std::move(fn));
}

// The close button is placed from the panel's centre, 46 in from the top right corner: a 620x560
// window puts it at {264, -234}.
Object* animatedWindow(const std::string& name, Object* root, Vec2 size, const std::string& title) {
  Object* w = ui::window(name, root, size, title);
  ui::addWindowAnimations(*w);
  w->addComponent<WindowTransitionController>();
  Object* panel = w->findChild("Panel");
  Object* close = ui::iconButton("CloseButton", panel, {size.x / 2 - 46, -size.y / 2 + 46}, Icon::Close);
  onClick(close, [w] { InitMenuScript::showPanel(w, false); });
  return w;
}

Object* body(Object* window) { return window->findChild("Panel"); }

engine::Text* caption(Object* parent, const std::string& name, Vec2 position, Vec2 size, const std::string& text,
                      int fontSize, engine::Color colour) {
  return ui::textObject(name, parent, position, size, text, fontSize, colour)->getComponent<engine::Text>();
}

}  // namespace ludo::scenes
