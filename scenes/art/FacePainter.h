// FacePainter: the built-in player avatars and the emoji images of quick chat,
// all drawn from a few parts (skin, hair, eyes, mouth, extras) so that every
// index gives a different, recognisable picture.
// Used by the sprite library; depends on Canvas and Palette.
#pragma once

#include "scenes/art/Canvas.h"

namespace ludo::scenes {

struct FacePainter {
  static constexpr int kAvatarCount = 12;
  static constexpr int kEmojiCount = 60;    // six packs of ten
  static constexpr float kAvatarSize = 96;  // logical size
  static constexpr float kEmojiSize = 64;

  static Canvas avatar(int index, float scale);  // index 0..kAvatarCount-1 (wraps)
  static Canvas emoji(int index, float scale);   // index 0..kEmojiCount-1 (wraps)
};

}  // namespace ludo::scenes
