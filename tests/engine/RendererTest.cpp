/*
 * Draws small scenes with the software renderer and compares chosen pixels with the colours the
 * scenes should leave there. A test builds its objects inside world.on, runs a frame so that they
 * are drawn, then reads the captured Pixels. The HeadlessScreenshot fixture installs a renderer of
 * the default size; the last two tests make their own World, one with no renderer and one with a
 * square target. Coordinates start at the top left with y growing downwards, and an object's
 * position is its centre.
 */
#include <gtest/gtest.h>

#include "engine/Button.h"
#include "engine/Device.h"
#include "engine/Image.h"
#include "engine/Object.h"
#include "engine/Png.h"
#include "engine/Renderer.h"
#include "engine/Text.h"
#include "tests/support/World.h"

namespace ludo::test {
namespace {

using engine::Color;
using engine::Image;
using engine::Object;
using engine::Pixels;
using engine::Vec2;
using Rgba = Pixels::Rgba8;

// The box spreads evenly around `at`: a 100x100 rect at (150, 150) covers 100 to 200 on both axes.
// Later siblings cover earlier ones, so a background has to be created first.
Image* rect(const char* name, Vec2 at, Vec2 size, Color color, Object* parent = nullptr) {
  Object* o = Object::create(name, parent);
  o->setPosition(at);
  o->setSize(size);
  return o->addComponent<Image>(color);
}

// GoogleTest constructs a new fixture for each test, so no object or renderer carries over from
// one to the next.
class HeadlessScreenshot : public ::testing::Test {
 protected:
  void SetUp() override {
    world.device().setRenderer(engine::Renderer::createSoftware(world.device().log()));
    // A fatal failure in SetUp skips the test body, so shot() never dereferences a null renderer.
    ASSERT_NE(world.device().renderer(), nullptr);
  }
  // The frame comes first so that objects a test has just created are in the picture.
  Pixels shot() {
    world.frame();
    return world.device().renderer()->capture();
  }
  World world;
};

TEST_F(HeadlessScreenshot, PixelsAtChosenPointsHaveTheColoursOfWhatIsDrawnThere) {
  world.on(0, [] {
    rect("Background", {360, 640}, {720, 1280}, Color::rgba8(200, 0, 0));
    rect("Square", {150, 150}, {100, 100}, Color::rgba8(0, 0, 255));
    rect("Under", {500, 300}, {100, 100}, Color::rgba8(0, 255, 0));
    rect("Over", {550, 300}, {100, 100}, Color::rgba8(255, 255, 0));  // later: on top
    rect("Glass", {360, 900}, {100, 100}, Color::rgba8(255, 255, 255, 128));
    rect("Hidden", {150, 600}, {100, 100}, Color::black())->gameObject().setActive(false);
    // Unturned, the bar would span x 260 to 460 and y 590 to 610. After 90 degrees it spans x 350
    // to 370 and y 500 to 700, so (360, 680) is black and (420, 600) shows the background.
    Image* tilted = rect("Tilted", {360, 600}, {200, 20}, Color::rgba8(0, 0, 0));
    tilted->gameObject().setLocalRotation(90);
    Object* parent = Object::create("Parent");
    parent->setPosition({600, 1100});
    parent->setLocalScale(2.0f);
    // The local position puts the child on its parent's centre. Doubled to 80x80 it covers x 560
    // to 640 and y 1060 to 1140, which takes in (635, 1135); at its own size it would end at (620,
    // 1120).
    rect("Scaled", {0, 0}, {40, 40}, Color::rgba8(0, 255, 255), parent)->gameObject().setLocalPosition({0, 0});
  });
  const Pixels p = shot();
  // The points below assume one pixel per scene unit, so a wrong size ends the test here.
  ASSERT_EQ(p.width, 720);
  ASSERT_EQ(p.height, 1280);
  struct Case {
    int x, y;
    Rgba expected;
    const char* what;
  };
  const Case cases[] = {
      {10, 10, {200, 0, 0, 255}, "background"},
      {150, 150, {0, 0, 255, 255}, "square centre"},
      {199, 199, {0, 0, 255, 255}, "square corner"},
      {205, 150, {200, 0, 0, 255}, "just outside the square"},
      {470, 300, {0, 255, 0, 255}, "lower sibling where alone"},
      {530, 300, {255, 255, 0, 255}, "upper sibling over the lower"},
      {150, 600, {200, 0, 0, 255}, "inactive object not drawn"},
      {360, 680, {0, 0, 0, 255}, "rotated bar reaches down"},
      {420, 600, {200, 0, 0, 255}, "rotated bar no longer wide"},
      {635, 1135, {0, 255, 255, 255}, "child scaled with its parent"},
  };
  for (const Case& c : cases) EXPECT_EQ(p.at(c.x, c.y), c.expected) << c.what;
  // White at alpha 128 over (200, 0, 0) gives r = 200 + 55 * 128 / 255, about 228, and g = 128.
  // The tolerance of 3 allows for rounding.
  const Rgba glass = p.at(360, 900);
  EXPECT_NEAR(glass.r, 228, 3) << "half-transparent white over red";
  EXPECT_NEAR(glass.g, 128, 3);
}

TEST_F(HeadlessScreenshot, FillAmountShowsOnlyTheFilledPartForEachMethod) {
  world.on(0, [] {
    rect("Background", {360, 640}, {720, 1280}, Color::black());
    // The bar spans x 160 to 560, so a quarter fill ends at x 260: 180 is lit and 300 is not.
    Image* h = rect("Bar", {360, 200}, {400, 40}, Color::white());
    h->fillMethod = engine::FillMethod::Horizontal;
    h->setFillAmount(0.25f);
    // The column spans y 500 to 900 and fills from the bottom, so half of it lights y 700 to 900.
    Image* v = rect("Column", {100, 700}, {40, 400}, Color::white());
    v->fillMethod = engine::FillMethod::Vertical;
    v->setFillAmount(0.5f);
    Image* r = rect("Ring", {450, 700}, {200, 200}, Color::white());
    r->fillMethod = engine::FillMethod::Radial360;
    r->setFillAmount(0.25f);  // the top-right quarter, clockwise from twelve o'clock
  });
  const Pixels p = shot();
  const Rgba white{255, 255, 255, 255}, black{0, 0, 0, 255};
  EXPECT_EQ(p.at(180, 200), white) << "left end of the bar";
  EXPECT_EQ(p.at(300, 200), black) << "past a quarter of the bar";
  EXPECT_EQ(p.at(100, 850), white) << "bottom half of the column";
  EXPECT_EQ(p.at(100, 550), black) << "top half of the column";
  EXPECT_EQ(p.at(500, 650), white) << "top-right quarter of the ring";
  EXPECT_EQ(p.at(400, 650), black) << "top-left";
  EXPECT_EQ(p.at(500, 750), black) << "bottom-right";
}

TEST_F(HeadlessScreenshot, SpritesTextAndDisabledButtonsDrawAsExpected) {
  Image* buttonImage = nullptr;
  world.on(0, [&] {
    rect("Background", {360, 640}, {720, 1280}, Color::black());
    // A 2x2 sprite stretched over 200x200: four coloured quarters.
    auto sprite =
        engine::Sprite::fromPixels(2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
    // The sprite covers 100 to 300 on both axes. The samples at 150 and 250 sit mid-quarter, away
    // from the seams, and show that the first row of pixel data is the top one.
    Object* s = Object::create("Sprite");
    s->setPosition({200, 200});
    s->setSize({200, 200});
    s->addComponent<Image>(sprite);
    Object* label = Object::create("Label");
    label->setPosition({360, 600});
    label->setSize({600, 100});
    label->addComponent<engine::Text>("HELLO", 64, Color::white())->setBold(true);
    buttonImage = rect("Button", {360, 1000}, {200, 100}, Color::white());
    buttonImage->gameObject().addComponent<engine::Button>()->setInteractable(false);
  });
  const Pixels p = shot();
  EXPECT_EQ(p.at(150, 150), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(p.at(250, 150), (Rgba{0, 255, 0, 255}));
  EXPECT_EQ(p.at(150, 250), (Rgba{0, 0, 255, 255}));
  EXPECT_EQ(p.at(250, 250), (Rgba{255, 255, 255, 255}));
  // Counts bright pixels within the label's box, x 60 to 660 and y 550 to 650, so the test does
  // not depend on exact glyph shapes.
  int lit = 0;
  for (int y = 550; y < 650; ++y)
    for (int x = 60; x < 660; ++x) lit += p.at(x, y).r > 128;
  EXPECT_GT(lit, 1000) << "the label's glyphs are drawn";
  for (int x = 60; x < 200; ++x) EXPECT_LT(p.at(x, 600).r, 128) << "centred text leaves the left end dark";
  const Rgba disabled = p.at(360, 1000);
  EXPECT_LT(disabled.r, 200) << "a disabled button is dimmed";
  EXPECT_GT(disabled.r, 0);
}

// Characters the game's font has no glyph for (the Thai letter and the
// combining marks of the kaomoji packs) are drawn from the fallback font,
// not as the empty boxes of a missing glyph.
TEST_F(HeadlessScreenshot, CharactersTheMainFontLacksAreDrawnFromTheFallbackFontNotAsBoxes) {
  // Each picture has the same background and label box, so two results can differ only through the
  // text.
  const auto picture = [&](const std::string& text) {
    world.on(0, [&] {
      rect("Background", {360, 640}, {720, 1280}, Color::black());
      Object* label = Object::create("Label");
      label->setPosition({360, 640});
      label->setSize({600, 200});
      label->addComponent<engine::Text>(text, 120, Color::white());
    });
    const Pixels p = shot();
    world.on(0, [] {
      Object::destroy(Object::find("Label"));
      Object::destroy(Object::find("Background"));
    });
    // Destruction completes at the end of a frame; without this one the old label could still be
    // there for the next picture.
    world.frame();
    return p.rgba;
  };
  const auto box = picture("\xef\xbf\xbe");                    // U+FFFE, in no font: the missing glyph's box
  for (const char* text : {"\xe0\xb8\x87", "\xef\xb9\x8f"}) {  // the Thai ngo ngu, a wavy low line
    EXPECT_NE(picture(text), box) << text;
  }
}

TEST_F(HeadlessScreenshot, CaptureEncodesToAPngThatDecodesToTheSamePixels) {
  world.on(0, [] { rect("Background", {360, 640}, {720, 1280}, Color::rgba8(12, 34, 56)); });
  const Pixels p = shot();
  const auto png = engine::encodePng(p);
  ASSERT_FALSE(png.empty());
  const auto back = engine::decodePng(png);
  // Has to hold before `back` is dereferenced below.
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, p.width);
  EXPECT_EQ(back->rgba, p.rgba);
  EXPECT_FALSE(engine::decodePng({png.begin(), png.begin() + png.size() / 2})) << "a truncated PNG is refused";
}

}  // namespace
}  // namespace ludo::test

namespace ludo::test {
namespace {

// Uses a plain World, because the fixture would install a renderer.
TEST(ScreenCapture, WorksOnADeviceWithoutARendererOfItsOwn) {
  World world;
  world.on(0, [] { rect("Background", {360, 640}, {720, 1280}, Color::rgba8(0, 128, 0)); });
  world.frame();
  ASSERT_EQ(world.device().renderer(), nullptr);
  const Pixels p = world.device().captureScreen();
  ASSERT_EQ(p.width, 720);
  EXPECT_EQ(p.at(360, 640), (Rgba{0, 128, 0, 255}));
}

TEST(Letterboxing, AScreenOfAnotherShapeShowsTheWholePortraitScreenWithBars) {
  World world;
  // The 720x1280 screen is scaled by 720 / 1280 = 0.5625 to a width of 405, leaving bars of about
  // 157 pixels on each side. The red strip, 40 units high, becomes about 22 pixels, so y 5 falls
  // inside it.
  world.device().setRenderer(engine::Renderer::createSoftware(world.device().log(), 720, 720));
  world.on(0, [] {
    rect("Background", {360, 640}, {720, 1280}, Color::white());
    rect("Top", {360, 20}, {720, 40}, Color::rgba8(255, 0, 0));
  });
  world.frame();
  const Pixels p = world.device().renderer()->capture();
  ASSERT_EQ(p.width, 720);
  EXPECT_EQ(p.at(10, 360), (Rgba{0, 0, 0, 255})) << "a bar at the left";
  EXPECT_EQ(p.at(710, 360), (Rgba{0, 0, 0, 255})) << "a bar at the right";
  EXPECT_EQ(p.at(360, 360), (Rgba{255, 255, 255, 255})) << "the screen, scaled into the middle";
  EXPECT_EQ(p.at(360, 5), (Rgba{255, 0, 0, 255})) << "its top edge at the top";
}

}  // namespace
}  // namespace ludo::test
