/*
 * Builds SDL events by hand and puts them in SDL's queue, each stamped with the id of the window
 * it is meant for. Points arrive in logical 720x1280 coordinates and are turned into window pixels
 * first. Clicks and wheel turns send a motion event before their own, so the pointer is already in
 * place when they are handled. Nothing is kept between calls.
 */
#include "app/WindowEvents.h"

#include <SDL.h>

#include <algorithm>

namespace ludo {

namespace {
// The window pixel showing a logical point; the screen is drawn scaled to fit and centred.
SDL_Point windowPixel(SDL_Window* window, engine::Vec2 logical) {
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  // The smaller ratio makes the whole screen fit; what is left over is split evenly as bars. A
  // 1440x1280 window gives min(2, 1) = 1 and side bars of 360, so logical x 100 lands on pixel
  // 460.
  const float scale = std::min(w / 720.0f, h / 1280.0f);
  return {static_cast<int>((w - 720 * scale) / 2 + logical.x * scale),
          static_cast<int>((h - 1280 * scale) / 2 + logical.y * scale)};
}

void pushMotion(SDL_Window* window, SDL_Point at) {
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.windowID = SDL_GetWindowID(window);
  motion.motion.x = at.x;
  motion.motion.y = at.y;
  SDL_PushEvent(&motion);
}
}  // namespace

void pushWindowClick(SDL_Window* window, engine::Vec2 logical) {
  const SDL_Point at = windowPixel(window, logical);
  const Uint32 id = SDL_GetWindowID(window);
  pushMotion(window, at);
  for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = id;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = at.x;
    e.button.y = at.y;
    SDL_PushEvent(&e);
  }
}

void pushWindowWheel(SDL_Window* window, engine::Vec2 logical, int notches) {
  pushMotion(window, windowPixel(window, logical));
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.windowID = SDL_GetWindowID(window);
  e.wheel.y = notches;
  // Both the whole and the fractional field carry the turn, so a reader of either sees the same
  // amount.
  e.wheel.preciseY = static_cast<float>(notches);
  e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  SDL_PushEvent(&e);
}

void pushWindowKey(SDL_Window* window, int sdlKeyCode, int sdlKeyMod) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.windowID = SDL_GetWindowID(window);
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = static_cast<SDL_Keycode>(sdlKeyCode);
  e.key.keysym.mod = static_cast<Uint16>(sdlKeyMod);
  SDL_PushEvent(&e);
  // SDL_PushEvent copies the event, so the same struct can be changed into the release.
  e.type = SDL_KEYUP;
  e.key.state = SDL_RELEASED;
  SDL_PushEvent(&e);
}

void pushWindowText(SDL_Window* window, const std::string& text) {
  // One event per character: a lead byte with the continuation bytes after it.
  size_t at = 0;
  while (at < text.size()) {
    size_t end = at + 1;
    while (end < text.size() && end - at < 4 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = SDL_GetWindowID(window);
    // copy() writes no terminating zero; the zeroed event supplies it, as at most four bytes are
    // filled.
    text.copy(e.text.text, end - at, at);
    SDL_PushEvent(&e);
    at = end;
  }
}

}  // namespace ludo
