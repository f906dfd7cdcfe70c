// SoundSynth: the match screen's sounds, synthesised as 16-bit mono samples
// (step ticks, capture, home, star field, die roll, opponent's turn, time
// warning, win, player left, button click). Deterministic: the same call gives
// the same samples. Used by the sprite and sound library; STL only.
#pragma once

#include <cstdint>
#include <vector>

namespace ludo::scenes {

enum class SoundKind {
  Step,          // a pawn's step; `variant` 0..2 gives three close pitches
  Capture,       // a pawn sent back to its yard
  Home,          // a pawn reaching home
  Star,          // landing on a safe field
  Roll,          // the die tumbling
  OpponentTurn,  // another seat's turn begins
  TimeWarning,   // the turn clock runs low
  Win,           // the local player wins
  PlayerLeft,    // a seat's player left the match
  Click,         // a button press
};

struct SoundSynth {
  static constexpr int kSampleRate = 22050;
  static std::vector<int16_t> make(SoundKind kind, int variant = 0);
};

}  // namespace ludo::scenes
