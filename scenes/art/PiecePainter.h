// PiecePainter: the moving pieces of the board — pawns (single and joint
// tops), the pulsing highlight ring, dice faces and tumbling frames, the die's
// plate, the hint arrow and the home lock. Pawns and plates are drawn in
// greys so a widget colour tints them to any seat colour.
// Used by the sprite library; depends on Canvas and Palette.
#pragma once

#include "scenes/art/Canvas.h"

namespace ludo::scenes {

struct PiecePainter {
  static constexpr float kPawnWidth = 40;  // logical size of a pawn top
  static constexpr float kPawnHeight = 52;
  static constexpr float kDieSize = 64;  // logical size of a die face
  static constexpr int kRollFrames = 8;  // frames of the tumbling die

  static Canvas pawnTop(float scale);                  // one pawn, white body to be tinted
  static Canvas pawnTopMultiple(float scale);          // two pawns of a joint, with a ring mark
  static Canvas highlight(float scale);                // ring drawn under a pawn that may move
  static Canvas dieFace(int value, float scale);       // value 1..6
  static Canvas dieRollFrame(int frame, float scale);  // frame 0..kRollFrames-1
  static Canvas diePlate(float scale);                 // rounded plate behind a die, to be tinted
  static Canvas dieShade(float scale);                 // dark veil over a die not in play
  static Canvas hintArrow(float scale);                // arrow pointing down at the die
  static Canvas homeLock(float scale);                 // padlock on a home entry
};

}  // namespace ludo::scenes
