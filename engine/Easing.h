// Easing curves for value tweens: map progress 0..1 to eased progress, with
// ease(e, 0) == 0 and ease(e, 1) == 1 exactly. Used by Scheduler::tween.
// Standard library only.
#pragma once

namespace ludo::engine {

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  InBack,
  OutBack,
  OutElastic,
  OutBounce,
};

float ease(Ease curve, float t);

}  // namespace ludo::engine
