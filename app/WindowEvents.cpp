#include "app/WindowEvents.h"

#include <SDL.h>

#include <algorithm>

namespace ludo {

void pushWindowClick(SDL_Window* window, engine::Vec2 logical) {
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  const float scale = std::min(w / 720.0f, h / 1280.0f);
  const int x = static_cast<int>((w - 720 * scale) / 2 + logical.x * scale);
  const int y = static_cast<int>((h - 1280 * scale) / 2 + logical.y * scale);
  const Uint32 id = SDL_GetWindowID(window);
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.windowID = id;
  motion.motion.x = x;
  motion.motion.y = y;
  SDL_PushEvent(&motion);
  for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = id;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
  }
}

void pushWindowKey(SDL_Window* window, int sdlKeyCode) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.windowID = SDL_GetWindowID(window);
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = static_cast<SDL_Keycode>(sdlKeyCode);
  SDL_PushEvent(&e);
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
    text.copy(e.text.text, end - at, at);
    SDL_PushEvent(&e);
    at = end;
  }
}

}  // namespace ludo
