/*
 * Builds the fortune wheel window and connects it to a FortuneWheelManager placed on its panel.
 * The disc, pointer and halo are painted pixel by pixel into sprites, while the prizes and their
 * weights come from the protocol's slice table. Each table entry becomes a sector with a label on
 * the disc, and a sector's reward callback leads back to the manager. The manager receives
 * pointers to the texts, popups and indicators, so its fields are filled here before the window is
 * returned.
 */
#include "scenes/FortuneWheelWindow.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/Image.h"
#include "engine/Object.h"
#include "engine/Sprite.h"
#include "engine/Text.h"
#include "menus/InitMenuScript.h"
#include "protocol/WheelSlices.h"
#include "rewards/FortuneWheelManager.h"
#include "rewards/Rotate.h"
#include "rewards/RotateSpinWheel.h"
#include "scenes/MenuWidgets.h"
#include "scenes/UiKit.h"

namespace ludo::scenes {

using engine::Color;
using engine::Object;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kDiscPixels = 520;

// Rows follow each other with four bytes per pixel: at width 60, x = 2 and y = 1 start at byte (60
// + 2) * 4 = 248. Nothing is checked, so x and y must lie inside the picture.
void put(std::vector<uint8_t>& rgba, int width, int x, int y, Color c) {
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  rgba[i] = Color::to8(c.r);
  rgba[i + 1] = Color::to8(c.g);
  rgba[i + 2] = Color::to8(c.b);
  rgba[i + 3] = Color::to8(c.a);
}

// The disc: slice j covers the clockwise angles [j, j + 1) * (360 div n)
// from the top, so the pointer at the top rests on slice j when the disc has
// turned by its end angle minus 22 degrees.
std::shared_ptr<engine::Sprite> paintDisc(int slices) {
  const Color colours[] = {Color::hex(0xff5a5f), Color::hex(0xffd23f), Color::hex(0x3bceac), Color::hex(0x4f7cff),
                           Color::hex(0xff9f1c), Color::hex(0x9b5de5), Color::hex(0x2ec4b6), Color::hex(0xf15bb5)};
  const int size = kDiscPixels;
  std::vector<uint8_t> rgba(static_cast<size_t>(size * size) * 4, 0);
  const float c = size / 2.0f;
  // An integer division, so slices must not be zero: 8 gives 45 degrees, but 7 gives 51 and leaves
  // 3 degrees over.
  const float sliceDegrees = static_cast<float>(360 / slices);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Half a pixel is added to measure from the pixel's centre, which keeps the disc symmetric
      // about c.
      const float dx = x + 0.5f - c, dy = y + 0.5f - c;
      const float r = std::sqrt(dx * dx + dy * dy);
      // Pixels outside the circle keep the zero fill and stay transparent.
      if (r > c) continue;
      Color colour;
      if (r > c - 18) {
        colour = Color::hex(0xc8961e);  // the gold rim with its studs
        // With y growing downwards, atan2(dx, -dy) is 0 at the top and 90 at the right. Adding 360
        // keeps the value positive for fmod, which then marks 16 studs, one each 22.5 degrees.
        const float a = std::atan2(dx, -dy) * 180 / kPi + 360;
        if (std::fmod(a, 22.5f) < 3.0f && r < c - 6) colour = Color::hex(0xfff3c4);
      } else if (r < 46) {
        colour = r < 38 ? Color::hex(0xfff3c4) : Color::hex(0xc8961e);  // the hub
      } else {
        const float a = std::fmod(std::atan2(dx, -dy) * 180 / kPi + 360, 360.0f);
        // The limit gives leftover degrees to the last slice: with 7 slices, 359 / 51 yields 7,
        // which becomes 6.
        const int j = std::min(static_cast<int>(a / sliceDegrees), slices - 1);
        colour = colours[j % 8];
        if (std::fmod(a, sliceDegrees) < 0.8f) colour = Color::white();  // the lines between slices
      }
      // Alpha falls from 1 to 0 across the last pixel of the radius, so r = c - 0.25 is drawn at a
      // quarter.
      if (r > c - 1) colour.a = c - r;  // a soft edge
      put(rgba, size, x, y, colour);
    }
  return engine::Sprite::fromPixels(size, size, std::move(rgba));
}

std::shared_ptr<engine::Sprite> paintPointer() {
  const int w = 60, h = 70;
  std::vector<uint8_t> rgba(static_cast<size_t>(w * h) * 4, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Half the width at this row: 30 at the top, 15 at row 35 and close to 0 at the bottom,
      // which makes a triangle pointing down.
      const float half = (w / 2.0f) * (1.0f - static_cast<float>(y) / h);
      const float dx = std::abs(x + 0.5f - w / 2.0f);
      if (dx <= half) put(rgba, w, x, y, dx > half - 4 || y < 4 ? Color::hex(0x8a5a00) : Color::hex(0xffd23f));
    }
  return engine::Sprite::fromPixels(w, h, std::move(rgba));
}

// A ring of rays behind the disc, turned by RotateSpinWheel.
std::shared_ptr<engine::Sprite> paintHalo() {
  const int size = 640;
  std::vector<uint8_t> rgba(static_cast<size_t>(size * size) * 4, 0);
  const float c = size / 2.0f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float dx = x + 0.5f - c, dy = y + 0.5f - c;
      const float r = std::sqrt(dx * dx + dy * dy);
      // The rays begin at radius 200, inside the disc's 260, so no gap shows between them.
      if (r > c || r < 200) continue;
      const float a = std::atan2(dx, -dy) * 180 / kPi + 360;
      // Keeps the first 12 of every 30 degrees, which makes 12 rays.
      if (std::fmod(a, 30.0f) > 12.0f) continue;
      // The opacity fades outwards from 0.55 at radius 200 through 0.275 at 260 to nothing at 320.
      put(rgba, size, x, y, Color::hex(0xfff3c4, 0.55f * (1 - (r - 200) / (c - 200))));
    }
  return engine::Sprite::fromPixels(size, size, std::move(rgba));
}

// Made hidden; its OK button only hides it again, so showing it is left to whoever holds the
// pointer.
Object* popup(Object* parent, const std::string& name, const std::string& text) {
  Object* p = ui::make(name, parent, {0, 330}, {560, 280});
  p->addComponent<engine::Image>(ArtLibrary::sprite(ArtId::PanelDark));
  caption(p, "Text", {0, -50}, {520, 120}, text, 32, Color::white());
  onClick(ui::button("OkButton", p, {0, 90}, {220, 76}, ArtId::ButtonGreen, "OK", 30), [p] { p->setActive(false); });
  p->setActive(false);
  return p;
}

}  // namespace

FortuneWheelWindow buildFortuneWheelWindow(Object* root, engine::Text* menuCoins, std::function<void()> watchVideo) {
  FortuneWheelWindow built;
  Object* w = animatedWindow("Spin", root, {680, 1120}, "Fortune wheel");
  built.window = w;
  Object* panel = body(w);
  auto* wheel = panel->addComponent<FortuneWheelManager>();
  built.wheel = wheel;
  wheel->menuCoinsText = menuCoins;

  // The coin counter, with a coin that flips.
  Object* coins = ui::make("Coins", panel, {0, -440}, {300, 64});
  coins->addComponent<engine::Image>(ArtLibrary::sprite(ArtId::PanelDark));
  ui::decoration("Coin", coins, {-110, 0}, {44, 44}, ArtLibrary::sprite(ArtId::Coin))->addComponent<Rotate>();
  wheel->CurrentCoinsText = caption(coins, "CurrentCoinsText", {20, -2}, {200, 60}, "0", 32, Color::white());
  wheel->DeltaCoinsText = caption(panel, "DeltaCoinsText", {220, -440}, {160, 60}, "", 32, Color::hex(0x2a9d4b));

  Object* halo = ui::decoration("Halo", panel, {0, -80}, {640, 640}, paintHalo());
  halo->addComponent<RotateSpinWheel>();
  // The picture is painted for 8 slices while the labels below take their count from kWheelSlices,
  // so the table needs 8 entries for the labels to sit on their slices.
  Object* disc = ui::decoration("Circle", panel, {0, -80}, {520, 520}, paintDisc(8));
  wheel->Circle = disc;
  const int n = static_cast<int>(protocol::rest::kWheelSlices.size());
  for (int j = 0; j < n; ++j) {
    auto sector = std::make_unique<FortuneWheelSector>();
    const auto& slice = protocol::rest::kWheelSlices[static_cast<size_t>(j)];
    sector->RewardValue = slice.coins > 0 ? std::to_string(slice.coins) : "0";
    sector->Probability = slice.weight;
    // The angle of the slice's middle, in radians: for the first of 8 it is 22.5 degrees, which
    // puts the label at about {67, -162} from the disc's centre. Labels are children of the disc
    // and turn with it.
    const float mid = (static_cast<float>(360 / n) * (static_cast<float>(j) + 0.5f)) * kPi / 180.0f;
    const float radius = 175;
    Object* label = ui::textObject("Slice" + std::to_string(j), disc, {radius * std::sin(mid), -radius * std::cos(mid)},
                                   {150, 50}, "", 34, Color::white());
    label->setLocalRotation(mid * 180.0f / kPi);
    sector->ValueTextObject = label;
    // The callback may hold the plain pointer because the wheel owns the sector. Its int parameter
    // hides the outer coins object.
    sector->RewardCallback.addListener([wheel](int coins) { wheel->RewardCoins(coins); });
    wheel->Sectors.push_back(std::move(sector));
  }
  ui::decoration("Pointer", panel, {0, -345}, {60, 70}, paintPointer());

  Object* spin = ui::button("SpinButton", panel, {0, 270}, {300, 96}, ArtId::ButtonGreen, "SPIN", 40);
  wheel->FreeTurnButton = spin;
  onClick(spin, [wheel] { wheel->TurnWheelButtonClick(); });
  caption(panel, "LivesLabel", {-50, 350}, {220, 50}, "Free spins:", 28, ui::kMuted);
  wheel->lifeCount = caption(panel, "lifeCount", {90, 350}, {80, 50}, "", 32);

  Object* timer = ui::make("NextTurnTimerWrapper", panel, {0, 480}, {560, 70});
  timer->addComponent<engine::Image>(ArtLibrary::sprite(ArtId::PanelDark));
  wheel->NextTurnTimerWrapper = timer;
  wheel->FreeTurnIndicator = ui::textObject("FreeTurnIndicator", timer, {-130, 0}, {260, 60}, "Next spin", 26);
  // A tiny empty text outside the strip, kept inactive: it gives the manager's field an object
  // without showing anything.
  wheel->TimeToFreeTurnIndicator = ui::textObject("TimeToFreeTurnIndicator", timer, {400, 0}, {10, 10}, "", 1);
  wheel->TimeToFreeTurnIndicator->setActive(false);
  wheel->NextFreeTurnTimerText =
      caption(timer, "NextFreeTurnTimerText", {120, 0}, {240, 60}, "", 32, Color::hex(0xffd23f));
  timer->setActive(false);

  Object* offer = popup(panel, "watchAdsPopup", "No free spin left.\nWatch a video for one more?");
  // This offer needs two answers, so the popup's single OK button is hidden and two others take
  // its place.
  offer->findChild("OkButton")->setActive(false);
  onClick(ui::button("WatchButton", offer, {-120, 90}, {220, 76}, ArtId::ButtonGreen, "WATCH", 30),
          [offer, watchVideo] {
            offer->setActive(false);
            // Calling an empty std::function throws, so without a handler the button just closes
            // the offer.
            if (watchVideo) watchVideo();
          });
  onClick(ui::button("LaterButton", offer, {120, 90}, {220, 76}, ArtId::ButtonBlue, "LATER", 30),
          [offer] { offer->setActive(false); });
  // At 280 high the offer now ends at 430, above the strip that starts at 445; the popup's usual
  // 330 would end at 470.
  offer->setLocalPosition({0, 290});  // above the countdown, which stays in sight
  wheel->watchAdsPopup = offer;

  Object* win = popup(panel, "winCoinsPopup", "");
  wheel->winCoinsPopup = win;
  // The popup starts with an empty text, and the manager gets the text component to fill in.
  wheel->winCoinTemplate = win->findChild("Text")->getComponent<engine::Text>();
  wheel->looseCoinsPopup = popup(panel, "looseCoinsPopup", "No coins this time.\nTry again later!");
  Object* burst = ui::decoration("wincoinAnimation", panel, {0, -80}, {160, 160}, ArtLibrary::sprite(ArtId::Coin));
  burst->addComponent<Rotate>();
  burst->setActive(false);
  wheel->wincoinAnimation = burst;

  Object* loading = ui::textObject("loadingPanel", panel, {0, 200}, {400, 50}, "Asking the wheel...", 26, ui::kMuted);
  loading->setActive(false);
  wheel->loadingPanel = loading;

  Object* close = panel->findChild("CloseButton");
  // Closing goes through the manager; a window without this button is left unwired.
  if (close) onClick(close, [wheel] { wheel->OnBackBtnclick(); });
  return built;
}

}  // namespace ludo::scenes
