// The frame clock of one Device: scaled and unscaled time, delta time, time
// scale, frame count and the wall clock the game reads for dates. Fed by
// Device::tick; the FrameClock decides whether frames follow real time.
// Depends on the standard library only.
#pragma once

#include <cstdint>

namespace ludo::engine {

class Time {
 public:
  double deltaTime() const { return deltaTime_; }                  // scaled seconds of this frame
  double unscaledDeltaTime() const { return unscaledDeltaTime_; }  // real seconds of this frame
  double time() const { return time_; }                            // scaled seconds since start
  double unscaledTime() const { return unscaledTime_; }            // seconds since start, ignoring timeScale
  double realtimeSinceStartup() const { return unscaledTime_; }
  double timeScale() const { return timeScale_; }
  void setTimeScale(double scale);  // 0 freezes scaled time; negative values are taken as 0
  int64_t frameCount() const { return frameCount_; }

  // Wall-clock time as seconds since 1970-01-01 UTC. In a virtual clock it
  // starts where setWallClock put it (or the real time at creation) and moves
  // with unscaled time, so date arithmetic in tests is deterministic.
  double wallClock() const;
  void setWallClock(double secondsSinceEpoch);
  // The same instant as 100-nanosecond ticks since 0001-01-01, the unit our
  // stored timestamps use.
  int64_t wallClockTicks() const;

  enum class ClockKind { Virtual, Real };
  void setClockKind(ClockKind kind) { clockKind_ = kind; }
  ClockKind clockKind() const { return clockKind_; }

  // Device only: starts a frame that lasted `unscaledSeconds`.
  void advance(double unscaledSeconds);

  Time();

 private:
  double deltaTime_ = 0;
  double unscaledDeltaTime_ = 0;
  double time_ = 0;
  double unscaledTime_ = 0;
  double timeScale_ = 1;
  int64_t frameCount_ = 0;
  double wallClockBase_ = 0;  // wall clock at unscaledTime_ == wallClockBaseAt_
  double wallClockBaseAt_ = 0;
  ClockKind clockKind_ = ClockKind::Virtual;
};

}  // namespace ludo::engine
