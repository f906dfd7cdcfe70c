// WidgetPainter: the chrome around the board — screen background, panels and
// buttons, avatar frames with their ring clock, crown, place badges, the "left"
// marker, speech bubbles, the prize badge, the waiting spinner and small icons.
// Used by the sprite library; depends on Canvas and Palette.
#pragma once

#include "scenes/art/Canvas.h"

namespace ludo::scenes {

enum class BubbleTail { BottomLeft, BottomRight, TopLeft, TopRight };
enum class Icon { SoundOn, SoundOff, VibrateOn, VibrateOff, Back, Chat, Tip, Share, Close };

struct WidgetPainter {
  static Canvas background(float width, float height, float scale);           // full-screen gradient
  static Canvas panel(float width, float height, Rgba colour, float scale);   // rounded, shadowed
  static Canvas button(float width, float height, Rgba colour, float scale);  // glossy pill
  static Canvas avatarFrame(float scale);                                     // the frame a seat's avatar sits in
  static Canvas ring(float scale);       // ring clock: a full ring, filled radially by the widget
  static Canvas ringTrack(float scale);  // the faint ring behind the clock
  static Canvas crown(float scale);
  static Canvas placeBadge(int place, float scale);  // 1..4: gold, silver, bronze, plain
  static Canvas leftMarker(float scale);             // a dark veil with a door for a player who left
  static Canvas bubble(float width, float height, BubbleTail tail, float scale);
  static Canvas prizeBadge(float scale);  // trophy and coin pill for the table's prize
  static Canvas spinner(float scale);     // the waiting overlay's wheel
  static Canvas veil();                   // one dark translucent pixel, stretched by the widget
  static Canvas icon(Icon which, float scale);
  static Canvas coin(float scale);
};

}  // namespace ludo::scenes
