// SceneAnimations: the animator states the match screen's components play by
// name — the die's "RollDiceAnimation" (ending in "FinishAnim"), the chat
// bubbles' "MessageBubbleAnimation", and the quit popup's "SlideInAnimation" /
// "SlideOutAnimation". Used by the scene builder; depends on the engine's
// Animator, Image and Object and on the art library.
#pragma once

#include <functional>

#include "engine/Animator.h"
#include "engine/Image.h"
#include "engine/Object.h"

namespace ludo::scenes {

struct SceneAnimations {
  static constexpr double kRollSeconds = 0.6;    // tap to face: long enough to feel the roll
  static constexpr double kBubbleSeconds = 2.6;  // a chat bubble's time on screen
  static constexpr double kSlideSeconds = 0.35;

  // The die tumbles: `picture` runs through the roll frames while the state
  // plays, and `finish` is the "FinishAnim" event at its end.
  static void addRollDice(engine::Animator& animator, engine::Image& picture, std::function<void()> finish);
  // The bubble pops up, stays, and shrinks away; it rests at scale 0.
  static void addMessageBubble(engine::Animator& animator, engine::Object& bubble);
  // The popup slides between `hidden` and `shown` (local positions).
  static void addSlide(engine::Animator& animator, engine::Object& popup, engine::Vec2 shown, engine::Vec2 hidden);
};

}  // namespace ludo::scenes
