// Sprites are painted lazily under one lock: a headless run only pays for the
// pictures its scene uses, and tests with several devices share them.
#include "scenes/ArtLibrary.h"

#include <map>
#include <mutex>
#include <tuple>

#include "scenes/art/BoardPainter.h"
#include "scenes/art/FacePainter.h"
#include "scenes/art/Palette.h"
#include "scenes/art/PiecePainter.h"

namespace ludo::scenes {

namespace {

constexpr float S = ArtLibrary::kScale;

std::shared_ptr<engine::Sprite> toSprite(Canvas canvas, std::string name) {
  // The size is read before takePixels() takes the buffer from the canvas, so it does not depend
  // on what the canvas reports afterwards.
  const int w = canvas.width(), h = canvas.height();
  auto sprite = engine::Sprite::fromPixels(w, h, canvas.takePixels());
  sprite->name = std::move(name);
  return sprite;
}

// Paints afresh at each call and knows nothing of the cache; sprite() calls it only for a picture
// not yet stored. Sizes are logical pixels and the last argument scales them: a 220x72 button at S
// = 2 covers 440x144 canvas pixels.
Canvas paintArt(ArtId id) {
  switch (id) {
    // Painted at scale 1, as the panels are: at S the full screen would take 3,686,400 pixels
    // instead of 921,600.
    case ArtId::Background: return WidgetPainter::background(720, 1280, 1.0f);
    case ArtId::PawnTop: return PiecePainter::pawnTop(S);
    case ArtId::PawnTopMultiple: return PiecePainter::pawnTopMultiple(S);
    case ArtId::Highlight: return PiecePainter::highlight(S);
    case ArtId::DiePlate: return PiecePainter::diePlate(S);
    case ArtId::DieShade: return PiecePainter::dieShade(S);
    case ArtId::HintArrow: return PiecePainter::hintArrow(S);
    case ArtId::HomeLock: return PiecePainter::homeLock(S);
    case ArtId::AvatarFrame: return WidgetPainter::avatarFrame(S);
    case ArtId::Ring: return WidgetPainter::ring(S);
    case ArtId::RingTrack: return WidgetPainter::ringTrack(S);
    case ArtId::Crown: return WidgetPainter::crown(S);
    case ArtId::LeftMarker: return WidgetPainter::leftMarker(S);
    case ArtId::PrizeBadge: return WidgetPainter::prizeBadge(S);
    case ArtId::Spinner: return WidgetPainter::spinner(S);
    case ArtId::Veil: return WidgetPainter::veil();
    case ArtId::Coin: return WidgetPainter::coin(S);
    case ArtId::Panel: return WidgetPainter::panel(600, 800, palette::kPanel, 1.0f);
    case ArtId::PanelDark: return WidgetPainter::panel(520, 96, palette::kPanelDark, 1.0f);
    case ArtId::ButtonGold: return WidgetPainter::button(220, 72, palette::kAccent, S);
    case ArtId::ButtonGreen: return WidgetPainter::button(220, 72, Rgba{70, 190, 90, 255}, S);
    case ArtId::ButtonRed: return WidgetPainter::button(220, 72, Rgba{220, 70, 70, 255}, S);
    case ArtId::ButtonBlue: return WidgetPainter::button(220, 72, Rgba{70, 120, 220, 255}, S);
    case ArtId::RoundButton: return WidgetPainter::button(72, 72, Rgba{60, 80, 150, 255}, S);
    case ArtId::ChatPhrase: return WidgetPainter::button(170, 56, Rgba{235, 240, 255, 255}, S);
    case ArtId::BubbleLeft: return WidgetPainter::bubble(200, 76, BubbleTail::BottomLeft, S);
    case ArtId::BubbleRight: return WidgetPainter::bubble(200, 76, BubbleTail::BottomRight, S);
    case ArtId::BubbleTopLeft: return WidgetPainter::bubble(200, 76, BubbleTail::TopLeft, S);
    case ArtId::BubbleTopRight: return WidgetPainter::bubble(200, 76, BubbleTail::TopRight, S);
  }
  // Reached only by a value outside the enumerators. The switch has no default, so a compiler can
  // warn when a new ArtId lacks its case.
  return Canvas(1, 1);
}

Rgba toRgba(engine::Color c) {
  return {engine::Color::to8(c.r), engine::Color::to8(c.g), engine::Color::to8(c.b), engine::Color::to8(c.a)};
}

// One cache for every kind of picture, keyed by (kind, index).
struct Cache {
  std::mutex mutex;
  // The array keeps its default value except for boards, which all use index 0 and differ by their
  // four packed colours.
  std::map<std::tuple<int, int, std::array<uint32_t, 4>>, std::shared_ptr<engine::Sprite>> sprites;
  std::map<std::pair<int, int>, std::shared_ptr<engine::AudioClip>> sounds;
};

Cache& cache() {
  // Created on the first call; the language makes this initialisation happen once even when
  // several threads arrive together.
  static Cache instance;
  return instance;
}

// Keeps equal indices apart, such as avatar 3 and emoji 3. The values serve only as keys within
// this process, so their order is free.
enum class Kind { Art, Board, Face, Roll, Avatar, Emoji, Badge, Icon };

template <class Make>
std::shared_ptr<engine::Sprite> cached(Kind kind, int index, Make make, std::array<uint32_t, 4> extra = {}) {
  Cache& c = cache();
  // The lock stays held while make() paints, so two threads asking for one picture paint it once.
  // A make() must therefore not call back into cached() or sound(): the mutex is not recursive.
  std::lock_guard lock(c.mutex);
  // Looking up a new key inserts a null pointer, which is what triggers the painting. If make()
  // throws, the slot stays null and the next request tries again.
  auto& slot = c.sprites[{static_cast<int>(kind), index, extra}];
  if (!slot) slot = make();
  return slot;
}

}  // namespace

std::shared_ptr<engine::Sprite> ArtLibrary::sprite(ArtId id) {
  return cached(Kind::Art, static_cast<int>(id),
                [id] { return toSprite(paintArt(id), "art" + std::to_string(static_cast<int>(id))); });
}

std::shared_ptr<engine::Sprite> ArtLibrary::board(const std::array<engine::Color, 4>& seatColours) {
  std::array<Rgba, 4> tones{};
  std::array<uint32_t, 4> key{};
  for (size_t i = 0; i < 4; ++i) {
    tones[i] = palette::boardTone(toRgba(seatColours[i]));
    // Packs a tone as red, green, blue, alpha from the top byte down: {70, 190, 90, 255} becomes
    // 0x46BE5AFF. The key uses the tones, not the seat colours, so colours giving equal tones
    // share a board, while the same tones in another seat order make a new one.
    key[i] = (tones[i].r << 24) | (tones[i].g << 16) | (tones[i].b << 8) | tones[i].a;
  }
  return cached(
      Kind::Board, 0, [&] { return toSprite(BoardPainter::paint(tones, S * 0.75f), "board"); }, key);
}

std::shared_ptr<engine::Sprite> ArtLibrary::dieFace(int value) {
  // Clamping comes before the key is formed, so 0 shares the picture of 1 and 9 that of 6.
  value = std::clamp(value, 1, 6);
  return cached(Kind::Face, value,
                [value] { return toSprite(PiecePainter::dieFace(value, S), "die" + std::to_string(value)); });
}

std::shared_ptr<engine::Sprite> ArtLibrary::dieRollFrame(int frame) {
  // Wrapped into range first, so equivalent frames share one cache entry.
  frame = ((frame % PiecePainter::kRollFrames) + PiecePainter::kRollFrames) % PiecePainter::kRollFrames;
  return cached(Kind::Roll, frame,
                [frame] { return toSprite(PiecePainter::dieRollFrame(frame, S), "dieRoll" + std::to_string(frame)); });
}

std::shared_ptr<engine::Sprite> ArtLibrary::avatar(int index) {
  // The remainder of a negative number is negative in C++, hence the second step: with 12 avatars,
  // -1 gives -1, then 11, and 25 gives 1.
  index = ((index % FacePainter::kAvatarCount) + FacePainter::kAvatarCount) % FacePainter::kAvatarCount;
  return cached(Kind::Avatar, index,
                [index] { return toSprite(FacePainter::avatar(index, S), "avatar" + std::to_string(index)); });
}

std::shared_ptr<engine::Sprite> ArtLibrary::emoji(int index) {
  index = ((index % FacePainter::kEmojiCount) + FacePainter::kEmojiCount) % FacePainter::kEmojiCount;
  return cached(Kind::Emoji, index,
                [index] { return toSprite(FacePainter::emoji(index, S), "emoji" + std::to_string(index)); });
}

std::shared_ptr<engine::Sprite> ArtLibrary::placeBadge(int place) {
  place = std::clamp(place, 1, 4);
  return cached(Kind::Badge, place,
                [place] { return toSprite(WidgetPainter::placeBadge(place, S), "place" + std::to_string(place)); });
}

std::shared_ptr<engine::Sprite> ArtLibrary::icon(Icon which) {
  const int i = static_cast<int>(which);
  return cached(Kind::Icon, i,
                [which, i] { return toSprite(WidgetPainter::icon(which, S), "icon" + std::to_string(i)); });
}

// Takes the lock anew for each picture, since avatar() locks by itself. The vector is new, but its
// pointers are the shared ones.
std::vector<std::shared_ptr<engine::Sprite>> ArtLibrary::avatars() {
  std::vector<std::shared_ptr<engine::Sprite>> all;
  for (int i = 0; i < FacePainter::kAvatarCount; ++i) all.push_back(avatar(i));
  return all;
}

std::vector<std::shared_ptr<engine::Sprite>> ArtLibrary::emojis() {
  std::vector<std::shared_ptr<engine::Sprite>> all;
  for (int i = 0; i < FacePainter::kEmojiCount; ++i) all.push_back(emoji(i));
  return all;
}

std::shared_ptr<engine::AudioClip> ArtLibrary::sound(SoundKind kind, int variant) {
  // Indexed by the value of SoundKind, so the names must stay in the enum's order and a new kind
  // needs its entry here.
  static constexpr const char* kNames[] = {"step",     "capture",     "home", "star",       "roll",
                                           "oppoTurn", "timeWarning", "win",  "playerLeft", "click"};
  Cache& c = cache();
  // Sounds share the sprites' mutex, so synthesising one makes picture requests wait.
  std::lock_guard lock(c.mutex);
  auto& slot = c.sounds[{static_cast<int>(kind), variant}];
  if (!slot) {
    std::string name = kNames[static_cast<int>(kind)];
    // Every variant has its own cache entry, but only steps carry the number in their name, as in
    // "step2".
    if (kind == SoundKind::Step) name += std::to_string(variant);
    slot = engine::AudioClip::fromSamples(name, SoundSynth::kSampleRate, SoundSynth::make(kind, variant));
  }
  return slot;
}

}  // namespace ludo::scenes
