/*
 * Advances one current state by scaled frame time, calling its sampler and then the events whose
 * time was crossed. play() selects the state and rewinds it; the repeating ticker, alive between
 * onEnable and onDisable, drives step(). Samplers and events may call play() themselves, so step()
 * compares generation_ after each callback and gives up when it has changed.
 */
#include "engine/Animator.h"

#include <algorithm>

#include "engine/Device.h"
#include "engine/Object.h"

namespace ludo::engine {

AnimatorState& Animator::addState(AnimatorState state) {
  // step() divides by the length and subtracts it on every loop, so it must stay above zero.
  state.length = std::max(state.length, 1e-6);
  // Adding a name again replaces that state whole, its events included.
  if (AnimatorState* existing = find(state.name)) return *existing = std::move(state);
  states_.push_back(std::move(state));
  // The reference holds only until a later addState makes the vector grow.
  return states_.back();
}

void Animator::addEvent(const std::string& state, double time, std::string name, std::function<void()> call) {
  if (AnimatorState* s = find(state))
    s->events.push_back(AnimatorEvent{time, std::move(name), std::move(call)});
  else
    device().log().warn("Animator on '" + gameObject().name() + "' has no state '" + state + "' for an event");
}

bool Animator::hasState(const std::string& name) const {
  return std::any_of(states_.begin(), states_.end(), [&](auto& s) { return s.name == name; });
}

AnimatorState* Animator::find(const std::string& name) {
  for (auto& s : states_)
    if (s.name == name) return &s;
  return nullptr;
}

void Animator::play(const std::string& name) {
  AnimatorState* state = find(name);
  if (!state) {
    device().log().warn("Animator on '" + gameObject().name() + "' has no state '" + name + "'");
    return;
  }
  ++generation_;
  current_ = name;
  stateTime_ = 0;
  playing_ = true;
  passStart_ = true;
  playFrame_ = device().time().frameCount();
  // Shows the first pose at once, as step() skips the frame in which play() was called.
  if (state->sample) state->sample(0);
}

void Animator::stop() { playing_ = false; }

void Animator::onEnable() {
  ticker_ = device().scheduler().invokeRepeating(this, "animator", 0, 0, [this] { step(); });
}

// Time and playing flag are left alone, so enabling again resumes from the same point.
void Animator::onDisable() { device().scheduler().cancel(ticker_); }

void Animator::onDestroy() { device().scheduler().cancel(ticker_); }

void Animator::step() {
  if (!playing_ || device().time().frameCount() == playFrame_) return;
  AnimatorState* state = find(current_);
  if (!state) return;
  const uint64_t generation = generation_;
  double from = stateTime_;
  // With length 1, a loop at 0.9 and a delta of 0.3, this is 1.2: the first pass covers up to 1,
  // the second 0 to 0.2.
  double to = stateTime_ + device().time().deltaTime() * speed;
  // Each pass fires the events whose time it covered; an event at or past the
  // length fires at the end of the pass, once.
  for (int pass = 0; pass < 64; ++pass) {
    // Summed 1/60 s frames fall a hair short of round lengths; that hair must
    // not cost a frame.
    const bool ends = to >= state->length - 1e-7;
    const double until = ends ? state->length : to;
    stateTime_ = until;
    if (state->sample) state->sample(static_cast<float>(until / state->length));
    if (generation != generation_) return;
    for (size_t i = 0; i < state->events.size(); ++i) {
      const double at = std::min(state->events[i].time, state->length);
      // The start is excluded within a pass because the previous step already covered it.
      const bool covered = (passStart_ ? at >= from : at > from) && at <= until;
      if (!covered) continue;
      // Copied so that the function survives if the callback adds events and the vector
      // reallocates.
      auto call = state->events[i].call;
      if (call) call();
      if (generation != generation_) return;  // the event played another state
    }
    passStart_ = false;
    if (!ends) return;
    if (state->loop == StateLoop::Once) {
      playing_ = false;
      return;
    }
    to -= state->length;
    from = 0;
    stateTime_ = 0;
    passStart_ = true;
    // Landing on the end leaves the new pass, with its time-0 events, to the next step.
    if (to <= 0) return;
  }
}

}  // namespace ludo::engine
