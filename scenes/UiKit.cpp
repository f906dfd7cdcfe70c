/*
 * Builds widgets as small trees of engine objects, with nearly all of them starting from one
 * helper that sets name, parent, position and size. Larger widgets are composed from smaller ones,
 * and their parts are found again by fixed child names such as "Panel" and "Text". Positions are
 * local to the parent, with smaller y higher up. The window animations depend on the "Panel" child
 * that the window builder makes.
 */
#include "scenes/UiKit.h"

#include <algorithm>

#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Button.h"
#include "engine/Device.h"
#include "engine/Easing.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "engine/Toggle.h"

namespace ludo::scenes::ui {

using engine::Color;
using engine::Object;
using engine::Vec2;

Object* make(const std::string& name, Object* parent, Vec2 position, Vec2 size) {
  Object* o = Object::create(name, parent);
  o->setLocalPosition(position);
  o->setSize(size);
  return o;
}

Object* decoration(const std::string& name, Object* parent, Vec2 position, Vec2 size,
                   std::shared_ptr<engine::Sprite> sprite, Color color) {
  Object* o = make(name, parent, position, size);
  // With raycasts off, a picture laid over a button does not swallow its clicks.
  o->addComponent<engine::Image>(std::move(sprite), color)->raycastTarget = false;
  return o;
}

engine::Text* label(Object* o, const std::string& text, int size, Color color, engine::FontStyle style) {
  auto* t = o->addComponent<engine::Text>(text, size, color);
  t->fontStyle = style;
  return t;
}

Object* textObject(const std::string& name, Object* parent, Vec2 position, Vec2 size, const std::string& text,
                   int fontSize, Color color) {
  Object* o = make(name, parent, position, size);
  label(o, text, fontSize, color);
  return o;
}

Object* button(const std::string& name, Object* parent, Vec2 position, Vec2 size, ArtId art, const std::string& text,
               int fontSize) {
  Object* o = make(name, parent, position, size);
  o->addComponent<engine::Image>(ArtLibrary::sprite(art));
  auto* b = o->addComponent<engine::Button>();
  // The listener keeps the device rather than the button object, since the device is all it needs
  // to play the sound.
  engine::Device* device = &o->device();
  b->onClick.addListener(
      [device] { device->audio().play(ArtLibrary::sound(SoundKind::Click), 1.0f, engine::Looping::No); });
  // An empty caption makes no "Text" child at all; iconButton relies on this to put its picture
  // there instead.
  if (!text.empty()) textObject("Text", o, {0, -2}, size, text, fontSize);
  return o;
}

Object* iconButton(const std::string& name, Object* parent, Vec2 position, Icon icon) {
  Object* o = button(name, parent, position, {64, 64}, ArtId::RoundButton, "");
  decoration("Icon", o, {0, -2}, {40, 40}, ArtLibrary::icon(icon));
  return o;
}

Object* window(const std::string& name, Object* parent, Vec2 size, const std::string& title, Shown shown) {
  // Centres a 720x1280 veil at (360, 640), which fills the screen only if the parent's origin is
  // the screen's top left corner.
  Object* o = make(name, parent, {360, 640}, {720, 1280});
  o->addComponent<engine::Image>(ArtLibrary::sprite(ArtId::Veil));  // catches clicks meant for the menu below
  Object* panel = make("Panel", o, {0, 0}, size);
  panel->addComponent<engine::Image>(ArtLibrary::sprite(ArtId::Panel));
  // Places the title 50 below the panel's top edge: a panel 900 high gives y = -450 + 50 = -400.
  // An empty title adds no object.
  if (!title.empty()) textObject("Title", panel, {0, -size.y / 2 + 50}, {size.x - 40, 60}, title, 38, kInk);
  o->setActive(shown == Shown::Yes);
  return o;
}

engine::InputField* input(const std::string& name, Object* parent, Vec2 position, Vec2 size,
                          const std::string& placeholder, engine::ContentType type, int characterLimit) {
  Object* o = make(name, parent, position, size);
  o->addComponent<engine::Image>(ArtLibrary::sprite(ArtId::PanelDark));
  auto* field = o->addComponent<engine::InputField>();
  field->contentType = type;
  field->characterLimit = characterLimit;
  // Being 32 narrower than the field leaves a margin of 16 at each side. The hint below uses the
  // same box, so typed text starts where the hint did.
  Object* text = make("Text", o, {0, 0}, {size.x - 32, size.y});
  auto* value = label(text, "", 28, Color::white(), engine::FontStyle::Normal);
  value->alignment = engine::TextAlignment::MiddleLeft;
  // Long input stays on one line instead of wrapping out of the field.
  value->wrap = engine::TextWrap::Overflow;
  Object* hint = make("Placeholder", o, {0, 0}, {size.x - 32, size.y});
  auto* hintText = label(hint, placeholder, 26, Color::hex(0xb8bad6), engine::FontStyle::Normal);
  hintText->alignment = engine::TextAlignment::MiddleLeft;
  field->setTextComponent(value);
  field->setPlaceholder(hint);
  return field;
}

engine::Toggle* toggle(const std::string& name, Object* parent, Vec2 position, const std::string& caption) {
  Object* row = make(name, parent, position, {520, 70});
  Object* text = textObject("Caption", row, {-70, 0}, {380, 60}, caption, 30, kInk);
  text->getComponent<engine::Text>()->alignment = engine::TextAlignment::MiddleLeft;
  Object* box = make("Switch", row, {200, 0}, {110, 56});
  box->addComponent<engine::Image>(ArtLibrary::sprite(ArtId::ButtonRed));
  auto* t = box->addComponent<engine::Toggle>();
  Object* on = make("On", box, {0, 0}, {110, 56});
  on->addComponent<engine::Image>(ArtLibrary::sprite(ArtId::ButtonGreen))->raycastTarget = false;
  textObject("Text", on, {0, -2}, {110, 56}, "ON", 24);
  textObject("Off", box, {0, -2}, {110, 56}, "OFF", 24);
  // "On" was made before "Off", so it is moved to the end to be drawn over the red switch and its
  // OFF text. Showing or hiding this one object then flips the whole look.
  on->setAsLastSibling();
  t->setGraphic(on);
  // Switches start on. The silent setter keeps this first value from being announced as a change;
  // callers with a stored setting should apply it afterwards.
  t->setIsOnWithoutNotify(true);
  engine::Device* device = &row->device();
  t->onValueChanged.addListener(
      [device](bool) { device->audio().play(ArtLibrary::sound(SoundKind::Click), 1.0f, engine::Looping::No); });
  return t;
}

void addWindowAnimations(Object& window) {
  Object* panel = window.findChild("Panel");
  // Without a "Panel" child the window gets no animator, so playing these states on it is not
  // possible.
  if (!panel) return;
  auto* animator = window.addComponent<engine::Animator>();
  constexpr double kSeconds = 0.22;
  engine::AnimatorState show;
  show.name = "ShowScreen";
  show.length = kSeconds;
  // The clamp keeps a scale from going negative, which would mirror the panel.
  show.sample = [panel](float t) { panel->setLocalScale(std::max(0.0f, engine::ease(engine::Ease::OutBack, t))); };
  animator->addState(std::move(show));
  engine::AnimatorState hide;
  hide.name = "HideScreen";
  hide.length = kSeconds;
  hide.sample = [panel](float t) {
    panel->setLocalScale(std::max(0.0f, 1.0f - engine::ease(engine::Ease::InQuad, t)));
  };
  Object* self = &window;
  // Full scale comes back before the window is switched off, so a later plain setActive(true)
  // shows the panel at normal size even without "ShowScreen".
  hide.events.push_back({kSeconds, "DisableGameObject", [self, panel] {
                           panel->setLocalScale(1.0f);
                           self->setActive(false);
                         }});
  animator->addState(std::move(hide));
}

}  // namespace ludo::scenes::ui
