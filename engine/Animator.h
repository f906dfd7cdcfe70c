// Plays named states on an object: each state has a length, optional looping,
// a sampler called with the normalized time (to move, scale or swap sprites)
// and timed events, e.g. "RollDiceAnimation" calls FinishAnim at its end.
// An event fires once per pass through its time; advanced in frame step 5.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Scheduler.h"

namespace ludo::engine {

enum class StateLoop { Once, Loop };

struct AnimatorEvent {
  double time;       // seconds into the state; >= length fires at its end
  std::string name;  // e.g. "FinishAnim"
  std::function<void()> call;
};

struct AnimatorState {
  std::string name;
  double length = 1;  // seconds
  StateLoop loop = StateLoop::Once;
  std::function<void(float normalizedTime)> sample;  // 0..1 over one pass
  std::vector<AnimatorEvent> events;
};

class Animator : public Component {
 public:
  AnimatorState& addState(AnimatorState state);
  // Convenience: adds an event to a state added before.
  void addEvent(const std::string& state, double time, std::string name, std::function<void()> call);
  bool hasState(const std::string& name) const;
  // Restarts `name` from its beginning; an unknown state is logged and ignored.
  void play(const std::string& name);
  void stop();
  const std::string& currentState() const { return current_; }
  double stateTime() const { return stateTime_; }  // seconds into the current pass
  bool isPlaying() const { return playing_; }
  float speed = 1;  // multiplies scaled time

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  void step();
  AnimatorState* find(const std::string& name);
  std::vector<AnimatorState> states_;
  std::string current_;
  double stateTime_ = 0;
  bool playing_ = false;
  bool passStart_ = false;   // events at time 0 fire on the first step of a pass
  int64_t playFrame_ = -1;   // started this frame: the first step is the next frame's
  uint64_t generation_ = 0;  // bumped by play() so an event that switches state ends the step
  TimerId ticker_;
};

}  // namespace ludo::engine
