// Decides how long each frame lasts: a virtual clock gives fixed steps (tests,
// --headless), the real clock measures the time since the previous frame
// (the window). Used by the App run loop and the test World.
#pragma once

#include <chrono>

namespace ludo::engine {

class FrameClock {
 public:
  enum class Kind { Virtual, Real };

  static constexpr double kDefaultStep = 1.0 / 60.0;

  explicit FrameClock(Kind kind, double step = kDefaultStep);

  // Seconds the frame that starts now lasted. The real clock caps a long
  // stall (a dragged window, a debugger) at a quarter second so timers do
  // not jump over whole seconds of game.
  double nextDelta();
  Kind kind() const { return kind_; }
  double step() const { return step_; }

 private:
  Kind kind_;
  double step_;
  std::chrono::steady_clock::time_point last_;
  bool first_ = true;
};

}  // namespace ludo::engine
