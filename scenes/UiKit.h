// UiKit: the small set of widget builders the login and menu screens are made
// of — plain objects, pictures, labels, buttons that click audibly, panels,
// text inputs with placeholders, switches — in the match screen's look, plus
// the pop-in/pop-out window animation. Used by the LoginSplash and MenuScene
// builders; depends on the engine's objects and widgets and the art library.
#pragma once

#include <memory>
#include <string>

#include "engine/Color.h"
#include "engine/InputField.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "engine/Vec2.h"
#include "scenes/ArtLibrary.h"

namespace ludo::engine {
class Toggle;
}  // namespace ludo::engine

namespace ludo::scenes::ui {

constexpr engine::Color kInk = engine::Color::hex(0x2b2d5c);    // text on light panels
constexpr engine::Color kError = engine::Color::hex(0xd03a3a);  // message lines
constexpr engine::Color kMuted = engine::Color::hex(0x7a7c9c);  // captions and placeholders

engine::Object* make(const std::string& name, engine::Object* parent, engine::Vec2 position, engine::Vec2 size);
// A picture that lets clicks through.
engine::Object* decoration(const std::string& name, engine::Object* parent, engine::Vec2 position, engine::Vec2 size,
                           std::shared_ptr<engine::Sprite> sprite, engine::Color color = engine::Color::white());
engine::Text* label(engine::Object* o, const std::string& text, int size, engine::Color color = engine::Color::white(),
                    engine::FontStyle style = engine::FontStyle::Bold);
engine::Object* textObject(const std::string& name, engine::Object* parent, engine::Vec2 position, engine::Vec2 size,
                           const std::string& text, int fontSize, engine::Color color = engine::Color::white());
// A pill button with a caption in its child "Text"; every click plays the click sound.
engine::Object* button(const std::string& name, engine::Object* parent, engine::Vec2 position, engine::Vec2 size,
                       ArtId art, const std::string& text, int fontSize = 30);
// A small round button with an icon in its child "Icon".
engine::Object* iconButton(const std::string& name, engine::Object* parent, engine::Vec2 position, Icon icon);
// A full-screen window: a veil that catches stray clicks and a light panel
// ("Panel") of `size` in the middle with a title. Built hidden unless `shown`.
enum class Shown { Yes, No };
engine::Object* window(const std::string& name, engine::Object* parent, engine::Vec2 size, const std::string& title,
                       Shown shown = Shown::No);
// A text input: a dark rounded field with its value in the child "Text" and
// `placeholder` in the child "Placeholder" while it is empty.
engine::InputField* input(const std::string& name, engine::Object* parent, engine::Vec2 position, engine::Vec2 size,
                          const std::string& placeholder, engine::ContentType type = engine::ContentType::Standard,
                          int characterLimit = 0);
// An on/off switch with a caption on its left; its check mark is the child "On".
engine::Toggle* toggle(const std::string& name, engine::Object* parent, engine::Vec2 position,
                       const std::string& caption);

// Adds the "ShowScreen" (pop in) and "HideScreen" (shrink away, then
// `hidden`) animator states to `window`'s child "Panel".
void addWindowAnimations(engine::Object& window);

}  // namespace ludo::scenes::ui
