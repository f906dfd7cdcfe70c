// WindowEvents: synthesised mouse and keyboard input pushed into a window's
// own SDL event queue, as the window system delivers a real player's clicks,
// keys and typing; the App's event loop then takes them like any other. Used
// by the start-flow walker in a window and by the desktop window tests.
// Depends on SDL2.
#pragma once

#include <string>

#include "engine/Vec2.h"

struct SDL_Window;

namespace ludo {

// A left click (motion, press, release) at the window pixel that shows the
// logical 720x1280 point; the screen is drawn scaled to fit and centred.
void pushWindowClick(SDL_Window* window, engine::Vec2 logical);
// A press and release of one key (an SDL key code, e.g. SDLK_RETURN), with
// modifiers held (e.g. KMOD_LSHIFT) when given.
void pushWindowKey(SDL_Window* window, int sdlKeyCode, int sdlKeyMod = 0);
// The pointer moved to the logical point, then the wheel turned by `notches`
// (positive: away from the player, towards a list's top).
void pushWindowWheel(SDL_Window* window, engine::Vec2 logical, int notches);
// One text event per character, as a keyboard types them.
void pushWindowText(SDL_Window* window, const std::string& text);

}  // namespace ludo
