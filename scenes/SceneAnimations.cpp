// Animator states sample their own pictures and transforms from normalized
// time, so they look the same at any frame rate and under virtual time.
#include "scenes/SceneAnimations.h"

#include <algorithm>
#include <cmath>

#include "engine/Easing.h"
#include "scenes/ArtLibrary.h"
#include "scenes/art/PiecePainter.h"

namespace ludo::scenes {

void SceneAnimations::addRollDice(engine::Animator& animator, engine::Image& picture, std::function<void()> finish) {
  engine::AnimatorState state;
  state.name = "RollDiceAnimation";
  state.length = kRollSeconds;
  // The closures keep raw pointers, so the picture's object must outlive the animator states that
  // use them.
  engine::Image* image = &picture;
  engine::Object* object = &picture.gameObject();
  state.sample = [image, object](float t) {
    // Frames change fast at first and slow down as the die settles.
    const float eased = engine::ease(engine::Ease::OutQuad, t);
    // The count runs to two and a half times kRollFrames, so dieRollFrame has to accept numbers
    // past one cycle. With a quadratic ease-out, half the time already covers three quarters of
    // the frames.
    const int frame = static_cast<int>(eased * PiecePainter::kRollFrames * 2.5f);
    image->sprite = ArtLibrary::dieRollFrame(frame);
    // The factor 1 - t shrinks the 18-degree swing to nothing by the end.
    object->setLocalRotation(std::sin(t * 12.0f) * 18.0f * (1.0f - t));
    // Half a sine wave: scale 1 at both ends and 1.18 in the middle.
    object->setLocalScale(1.0f + 0.18f * std::sin(t * 3.14159f));
  };
  // The die is set upright at normal size before finish runs, so finish may change the pose
  // without being overwritten here.
  state.events.push_back({kRollSeconds, "FinishAnim", [object, finish = std::move(finish)] {
                            object->setLocalRotation(0);
                            object->setLocalScale(1.0f);
                            if (finish) finish();
                          }});
  animator.addState(std::move(state));
}

void SceneAnimations::addMessageBubble(engine::Animator& animator, engine::Object& bubble) {
  engine::AnimatorState state;
  state.name = "MessageBubbleAnimation";
  state.length = kBubbleSeconds;
  engine::Object* object = &bubble;
  state.sample = [object](float t) {
    // The fixed 0.2 s and 0.25 s become shares of the state's length: of 2.6 s, growing ends near
    // t = 0.077 and shrinking starts near 0.904. A new kBubbleSeconds changes only the stay
    // between them.
    const float in = 0.2f / static_cast<float>(kBubbleSeconds);
    const float out = 1.0f - 0.25f / static_cast<float>(kBubbleSeconds);
    float scale = 1.0f;
    if (t < in)
      scale = engine::ease(engine::Ease::OutBack, t / in);
    else if (t > out)
      scale = 1.0f - engine::ease(engine::Ease::InQuad, (t - out) / (1.0f - out));
    object->setLocalScale(std::max(scale, 0.0f));
  };
  state.events.push_back({kBubbleSeconds, "BubbleGone", [object] { object->setLocalScale(0.0f); }});
  animator.addState(std::move(state));
  // Hides the bubble until its state first plays.
  bubble.setLocalScale(0.0f);
}

void SceneAnimations::addSlide(engine::Animator& animator, engine::Object& popup, engine::Vec2 shown,
                               engine::Vec2 hidden) {
  engine::Object* object = &popup;
  engine::AnimatorState in;
  in.name = "SlideInAnimation";
  in.length = kSlideSeconds;
  in.sample = [=](float t) {
    object->setLocalPosition(engine::Vec2::lerp(hidden, shown, engine::ease(engine::Ease::OutBack, t)));
  };
  // Puts the popup exactly on its target, whatever the last sample gave. The popup's place before
  // the first slide is left to the caller.
  in.events.push_back({kSlideSeconds, "SlidIn", [=] { object->setLocalPosition(shown); }});
  animator.addState(std::move(in));
  engine::AnimatorState out;
  out.name = "SlideOutAnimation";
  out.length = kSlideSeconds;
  out.sample = [=](float t) {
    object->setLocalPosition(engine::Vec2::lerp(shown, hidden, engine::ease(engine::Ease::InBack, t)));
  };
  out.events.push_back({kSlideSeconds, "SlidOut", [=] { object->setLocalPosition(hidden); }});
  animator.addState(std::move(out));
}

}  // namespace ludo::scenes
