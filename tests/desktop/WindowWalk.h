// WindowWalk: a player in a real window, as a list of steps — each runs once
// its screen is ready for it, with a short pause after, and pushes its
// clicks, keys, wheel turns or typing into the window's event queue; the run ends after
// the last. Helpers find shown objects and fields. Used by the desktop window
// tests; depends on the engine and app/WindowEvents.
#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Autoplayer.h"
#include "app/WindowEvents.h"
#include "engine/Component.h"
#include "engine/Device.h"
#include "engine/Input.h"
#include "engine/InputField.h"
#include "engine/Object.h"
#include "engine/Renderer.h"
#include "engine/Selectable.h"
#include "engine/Text.h"

namespace ludo::testing {

inline engine::Object* shownObject(const std::string& path) {
  engine::Object* o = engine::Object::find(path);
  return o && o->activeInHierarchy() ? o : nullptr;
}

inline std::string shownText(const std::string& path) {
  engine::Object* o = shownObject(path);
  auto* text = o ? o->getComponent<engine::Text>() : nullptr;
  return text ? text->text : std::string();
}

inline std::string fieldText(const std::string& path) {
  engine::Object* o = engine::Object::find(path);
  auto* field = o ? o->getComponent<engine::InputField>() : nullptr;
  return field ? field->text() : std::string();
}

class WindowWalk : public engine::Component {
 public:
  struct Step {
    std::string what;
    std::function<bool()> ready;
    std::function<void()> act;
  };
  static constexpr double kPause = 0.3;  // seconds after each step

  std::vector<Step> steps;
  size_t done = 0;

  // What the walk waits for, for a failure message.
  std::string stuckAt() const { return done < steps.size() ? steps[done].what : std::string("nothing"); }

  // [SECTION] Step builders
  void click(const std::string& path, std::function<bool()> also = {}) {
    steps.push_back({"click " + path, [this, path, also] { return reachable(path).has_value() && (!also || also()); },
                     [this, path] { pushWindowClick(window(), *reachable(path)); }});
  }
  void typeInto(const std::string& path, std::function<std::string()> text) {
    steps.push_back({"type into " + path, [this, path] { return focusedOn(path); },
                     [this, text] { pushWindowText(window(), text()); }});
  }
  void typeInto(const std::string& path, const std::string& text) {
    typeInto(path, [text] { return text; });
  }
  void key(int sdlKey, const std::string& what, std::function<bool()> ready, int sdlMod = 0) {
    steps.push_back({what, std::move(ready), [this, sdlKey, sdlMod] { pushWindowKey(window(), sdlKey, sdlMod); }});
  }
  // Presses the key, a pause after each, until `done` holds (at most `presses` times).
  void keyUntil(int sdlKey, const std::string& what, std::function<bool()> done, int sdlMod = 0, int presses = 40) {
    auto pressed = std::make_shared<int>(0);
    steps.push_back({what,
                     [this, sdlKey, sdlMod, presses, pressed, done] {
                       if (done()) return true;
                       if (*pressed < presses) {
                         ++*pressed;
                         pushWindowKey(window(), sdlKey, sdlMod);
                         waitUntil_ = device().time().unscaledTime() + kPause;
                       }
                       return false;
                     },
                     [] {}});
  }
  // The wheel turned over the shown object at `path`.
  void wheel(const std::string& path, int notches, std::function<bool()> also = {}) {
    steps.push_back({"the wheel over " + path, [path, also] { return shownObject(path) && (!also || also()); },
                     [this, path, notches] { pushWindowWheel(window(), shownObject(path)->position(), notches); }});
  }
  void waitFor(const std::string& what, std::function<bool()> ready) {
    steps.push_back({what, std::move(ready), [] {}});
  }

  // [SECTION] Screen state
  std::optional<engine::Vec2> reachable(const std::string& path) const {
    engine::Object* o = shownObject(path);
    if (!o) return std::nullopt;
    return Autoplayer::reachablePoint(*o, device().input());
  }
  bool selected(const std::string& path) const {
    engine::Object* o = engine::Object::find(path);
    return o && device().input().selected() && &device().input().selected()->gameObject() == o;
  }
  bool focusedOn(const std::string& path) const {
    engine::Object* o = engine::Object::find(path);
    return o && device().input().focused() == o->getComponent<engine::InputField>();
  }

  void update() override {
    const double now = device().time().unscaledTime();
    if (now < waitUntil_ || done == steps.size()) return;
    if (!steps[done].ready()) return;
    steps[done].act();
    ++done;
    waitUntil_ = now + kPause;
    if (done == steps.size()) device().requestQuit(0);
  }

 private:
  SDL_Window* window() const { return device().renderer()->window(); }
  double waitUntil_ = 0;
};

}  // namespace ludo::testing
