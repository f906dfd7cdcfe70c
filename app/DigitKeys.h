// DigitKeys: the number keys 1-9 pressed in the window since the last frame.
// The engine's Input knows no digit keys, so an SDL event watch collects them
// on the main thread while the App polls window events; the match screen's
// keyboard play reads them once per frame. Depends on SDL2.
#pragma once

#include <vector>

namespace ludo {

struct DigitKeys {
  // Starts watching the window's key presses (again after SDL restarted).
  static void install();
  // The digits pressed since the last call, oldest first.
  static std::vector<int> take();
};

}  // namespace ludo
