// ArtLibrary: the match screen's sprites and sounds, painted and synthesised
// once per process on first use and shared by every device (they never change).
// Used by the scene builders and the components that swap pictures; depends on
// the engine's Sprite and AudioClip and on the painters of scenes/art and scenes/sound.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/Sprite.h"
#include "scenes/art/WidgetPainter.h"
#include "scenes/sound/SoundSynth.h"

namespace ludo::scenes {

enum class ArtId {
  Background,
  PawnTop,
  PawnTopMultiple,
  Highlight,
  DiePlate,
  DieShade,
  HintArrow,
  HomeLock,
  AvatarFrame,
  Ring,
  RingTrack,
  Crown,
  LeftMarker,
  PrizeBadge,
  Spinner,
  Veil,
  Coin,
  Panel,      // the big light panel of windows (result, chat, quit)
  PanelDark,  // the dark rows inside windows
  ButtonGold,
  ButtonGreen,
  ButtonRed,
  ButtonBlue,
  RoundButton,  // small round icon button of the top bar
  ChatPhrase,   // one phrase button of the chat window
  BubbleLeft,   // speech bubble with its tail at the bottom left
  BubbleRight,
  BubbleTopLeft,
  BubbleTopRight,
};

class ArtLibrary {
 public:
  // Canvas pixels per logical pixel; enough for a sharp picture on a
  // high-density window at twice the logical size.
  static constexpr float kScale = 2.0f;

  static std::shared_ptr<engine::Sprite> sprite(ArtId id);
  // The board painted with the four seats' board tones, seat 0 first.
  static std::shared_ptr<engine::Sprite> board(const std::array<engine::Color, 4>& seatColours);
  static std::shared_ptr<engine::Sprite> dieFace(int value);       // 1..6
  static std::shared_ptr<engine::Sprite> dieRollFrame(int frame);  // wraps
  static std::shared_ptr<engine::Sprite> avatar(int index);        // wraps, 12 pictures
  static std::shared_ptr<engine::Sprite> emoji(int index);         // wraps, 60 pictures
  static std::shared_ptr<engine::Sprite> placeBadge(int place);    // 1..4
  static std::shared_ptr<engine::Sprite> icon(Icon which);
  static std::vector<std::shared_ptr<engine::Sprite>> avatars();  // all 12, in order
  static std::vector<std::shared_ptr<engine::Sprite>> emojis();   // all 60, in order

  static std::shared_ptr<engine::AudioClip> sound(SoundKind kind, int variant = 0);
};

}  // namespace ludo::scenes
