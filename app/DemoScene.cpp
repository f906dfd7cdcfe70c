/*
 * Builds a demo scene whose picture and sound data are computed in code, so it needs no asset
 * files. Registering stores a builder function, and the objects come into being when that function
 * runs. It creates the board, die, ring and button, then hands the moving ones to a spinner
 * component on the root, which drives them from the device clock. The button works apart from the
 * spinner: its click listener updates the label and plays the generated sound.
 */
#include "app/DemoScene.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/Button.h"
#include "engine/Device.h"
#include "engine/Image.h"
#include "engine/Object.h"
#include "engine/SceneManager.h"
#include "engine/Text.h"

namespace ludo {

namespace {
using namespace engine;

// A short falling blip, made from samples so the demo needs no files.
std::shared_ptr<AudioClip> makeBlip() {
  constexpr int rate = 22050;
  // An eighth of a second of sound: 22050 / 8 gives 2756 samples.
  std::vector<int16_t> samples(rate / 8);
  for (size_t i = 0; i < samples.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    // Fades from 1 to nearly 0, so the sound does not end in an audible click.
    const double envelope = 1.0 - static_cast<double>(i) / samples.size();
    // The pitch falls faster than the formula suggests, because t also multiplies the bracket: the
    // phase 880t - 2000t² has the frequency 880 - 4000t, so the tone slides from 880 Hz to about
    // 380 Hz at 0.125 s. The peak of 9000 stays well inside the int16_t range.
    samples[i] = static_cast<int16_t>(9000 * envelope * std::sin(2 * 3.14159265 * (880 - 2000 * t) * t));
  }
  return AudioClip::fromSamples("blip", rate, std::move(samples));
}

// A die face with `pips` dots, drawn into pixels.
std::shared_ptr<Sprite> makeDieFace(int pips) {
  constexpr int n = 64;
  std::vector<uint8_t> rgba(n * n * 4, 255);
  // The row index is the pip count, so row 0 is the blank face; pips must stay within 0 to 6.
  const int spots[7][6][2] = {{},
                              {{32, 32}},
                              {{18, 18}, {46, 46}},
                              {{18, 18}, {32, 32}, {46, 46}},
                              {{18, 18}, {46, 18}, {18, 46}, {46, 46}},
                              {{18, 18}, {46, 18}, {32, 32}, {18, 46}, {46, 46}},
                              {{18, 16}, {46, 16}, {18, 32}, {46, 32}, {18, 48}, {46, 48}}};
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x)
      for (int k = 0; k < pips; ++k) {
        const int dx = x - spots[pips][k][0], dy = y - spots[pips][k][1];
        // Each spot is a disc of radius 6, compared as squares (36) to avoid a root.
        if (dx * dx + dy * dy <= 36) {
          // Four bytes per pixel, row by row: pixel (32, 32) starts at (32 * 64 + 32) * 4 = 8320.
          // Only the colour bytes are darkened; alpha keeps its 255.
          auto* p = &rgba[(y * n + x) * 4];
          p[0] = p[1] = p[2] = 30;
        }
      }
  return Sprite::fromPixels(n, n, std::move(rgba));
}

Object* panel(const std::string& name, Object* parent, Vec2 at, Vec2 size, Color color) {
  Object* o = Object::create(name, parent);
  o->setLocalPosition(at);
  o->setSize(size);
  o->addComponent<Image>(color);
  return o;
}

// Turns the die and counts the ring down, restarting it every four seconds.
class DemoSpinner : public Component {
 public:
  // These pointers and the faces must be filled in before start() and update() run, as neither
  // checks for null or an empty list.
  Object* die = nullptr;
  Image* ring = nullptr;
  Text* clock = nullptr;
  std::vector<std::shared_ptr<Sprite>> faces;

  void start() override {
    invokeRepeating("face", 0, 0.5, [this] {
      // Entry 0 is the blank face and entry 6 the last, so this relies on range() leaving out its
      // upper bound.
      die->getComponent<Image>()->sprite = faces[static_cast<size_t>(device().random().range(1, 7))];
    });
    startCoroutine(countdown());
  }
  // The angle comes from the total time instead of being added up per frame, so the frame rate
  // does not change the speed.
  void update() override { die->setLocalRotation(static_cast<float>(device().time().time() * 90.0)); }

 private:
  Coroutine countdown() {
    for (;;) {
      const double began = device().time().time();
      while (device().time().time() - began < 4.0) {
        const double left = 4.0 - (device().time().time() - began);
        // With 3.2 seconds left the ring is 0.8 full and the clock reads 4; rounding up keeps the
        // digits at 4 to 1 and shows 0 at no point inside the loop.
        ring->setFillAmount(static_cast<float>(left / 4.0));
        clock->text = std::to_string(static_cast<int>(std::ceil(left)));
        // Hands control back until the next frame; without it the loop would spin while the rest
        // of the game waits.
        co_await nextFrame();
      }
    }
  }
};
}  // namespace

void registerDemoScene(SceneManager& scenes) {
  scenes.registerScene("Demo", [] {
    Object* root = panel("DemoCanvas", nullptr, kScreenSize / 2, kScreenSize, Color::hex(0x1f3b57));
    root->getComponent<Image>()->raycastTarget = false;

    Object* title = Object::create("Title", root);
    title->setLocalPosition({0, -540});
    title->setSize({680, 80});
    auto* text = title->addComponent<Text>("Ludo engine demo", 48, Color::white());
    text->setBold(true);

    const Color colours[4] = {Color::hex(0xd83a3a), Color::hex(0x2e9d48), Color::hex(0xf2c431), Color::hex(0x2f6fd8)};
    Object* board = panel("Board", root, {0, -140}, {600, 600}, Color::white());
    for (int row = 0; row < 15; ++row)
      for (int col = 0; col < 15; ++col) {
        // Only the four 6 by 6 corners get cells. Rows and columns 6 to 8 form the cross, which
        // stays the white of the board panel.
        const bool yard = (row < 6 || row > 8) && (col < 6 || col > 8);
        if (!yard) continue;
        const int quadrant = (row < 6 ? 0 : 2) + (col < 6 ? 0 : 1);
        // Quadrants count top left, top right, bottom left, bottom right, while the colours run
        // clockwise, so the last two are swapped: bottom left takes colour 3 and bottom right
        // colour 2.
        const Color c = colours[quadrant == 0 ? 0 : quadrant == 1 ? 1 : quadrant == 2 ? 3 : 2];
        // Cells sit 40 apart and are 38 wide, leaving a gap of 2; centres run from -280 to 280,
        // which centres the 15 columns on the board.
        panel("Cell", board, {-280.0f + col * 40, -280.0f + row * 40}, {38, 38}, c);
      }

    Object* die = panel("Die", root, {-180, 330}, {120, 120}, Color::white());
    Object* ringBack = panel("RingBack", root, {160, 330}, {150, 150}, Color::hex(0x0d1f30));
    Object* ringObject = panel("Ring", root, {160, 330}, {150, 150}, Color::hex(0x54d1ff));
    auto* ring = ringObject->getComponent<Image>();
    ring->fillMethod = FillMethod::Radial360;
    (void)ringBack;
    Object* clock = Object::create("Clock", ringObject);
    clock->setSize({150, 150});
    auto* clockText = clock->addComponent<Text>("4", 56, Color::white());
    clockText->setBold(true);

    Object* buttonObject = panel("PlayButton", root, {0, 500}, {420, 110}, Color::hex(0x2e9d48));
    auto* button = buttonObject->addComponent<Button>();
    Object* label = Object::create("Label", buttonObject);
    label->setSize({420, 110});
    auto* labelText = label->addComponent<Text>("Clicked 0 times", 40, Color::white());
    auto* source = buttonObject->addComponent<AudioSource>();
    source->clip = makeBlip();
    // The count lives on the heap because the listener outlives this builder function; copies of
    // the listener share the same count.
    auto clicks = std::make_shared<int>(0);
    button->onClick.addListener([labelText, source, clicks] {
      ++*clicks;
      labelText->text = "Clicked " + std::to_string(*clicks) + " times";
      source->play();
    });

    auto* spinner = root->addComponent<DemoSpinner>();
    spinner->die = die;
    spinner->ring = ring;
    spinner->clock = clockText;
    for (int pips = 0; pips <= 6; ++pips) spinner->faces.push_back(makeDieFace(pips));
    die->getComponent<Image>()->sprite = spinner->faces[6];
  });
}

}  // namespace ludo
