#include "app/DigitKeys.h"

#include <SDL.h>

namespace ludo {

namespace {

std::vector<int>& pending() {
  static std::vector<int> digits;
  return digits;
}

int SDLCALL watch(void*, SDL_Event* event) {
  if (event->type != SDL_KEYDOWN || event->key.repeat) return 1;
  const SDL_Keycode key = event->key.keysym.sym;
  if (key >= SDLK_1 && key <= SDLK_9)
    pending().push_back(static_cast<int>(key - SDLK_0));
  else if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
    pending().push_back(static_cast<int>(key - SDLK_KP_1) + 1);
  return 1;
}

}  // namespace

void DigitKeys::install() {
  // SDL drops its watches when it shuts down, and an app made later in the
  // same process starts it again; deleting first keeps a single watch.
  SDL_DelEventWatch(watch, nullptr);
  SDL_AddEventWatch(watch, nullptr);
}

std::vector<int> DigitKeys::take() {
  std::vector<int> digits;
  digits.swap(pending());
  return digits;
}

}  // namespace ludo
