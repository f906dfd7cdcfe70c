// The match screen's motion: the board shakes for a vibration and comes back
// to rest, the die's roll ends in one FinishAnim, bubbles pop and vanish, the
// quit popup slides, and the chat grid keeps its buttons inside the window.
#include <gtest/gtest.h>

#include "engine/Animator.h"
#include "engine/Device.h"
#include "engine/Image.h"
#include "engine/Object.h"
#include "scenes/BoardShake.h"
#include "scenes/GridLayout.h"
#include "scenes/SceneAnimations.h"

namespace ludo::scenes {
namespace {

using engine::Object;
using engine::Vec2;

// Drives animations and layout on a bare device by running fixed frames of simulated time, so no
// test waits for a real clock. Each test creates its own objects, attaches the component or
// animation under test, starts it and samples the state partway and after the end. Checks after an
// end run two frames longer or a little past the duration, so that rounding to whole frames cannot
// leave the motion one step short. End positions are compared exactly, which requires a motion to
// land on its target and not just near it.
class MotionTest : public ::testing::Test {
 protected:
  void run(double seconds) {
    // The small margin keeps rounding in the summed t from adding a frame: 0.1 seconds gives 6
    // frames. A length that is not a whole number of frames is rounded up.
    for (double t = 0; t < seconds - 1e-9; t += kFrame) device.tick(kFrame);
  }
  static constexpr double kFrame = 1.0 / 60;
  engine::Device device;
  engine::Device::Scope scope{device};
};

TEST_F(MotionTest, BoardShakesAfterEachVibrationAndReturnsToRest) {
  Object* board = Object::create("Board");
  board->setLocalPosition({360, 640});
  auto* shake = board->addComponent<BoardShake>();
  run(0.1);
  EXPECT_EQ(board->localPosition(), (Vec2{360, 640}));
  // The second round shows that the board still returns to the same place after an earlier shake,
  // so no offset builds up.
  for (int buzz = 0; buzz < 2; ++buzz) {
    device.vibrate();
    run(0.1);
    EXPECT_TRUE(shake->shaking());
    EXPECT_NE(board->localPosition(), (Vec2{360, 640}));
    EXPECT_LE((board->localPosition() - Vec2{360, 640}).length(), BoardShake::kAmplitude * 1.1f);
    // 0.1 seconds of the shake have already passed, so a full duration more runs safely beyond its
    // end.
    run(BoardShake::kDuration);
    EXPECT_FALSE(shake->shaking());
    EXPECT_EQ(board->localPosition(), (Vec2{360, 640}));
  }
}

TEST_F(MotionTest, RollDiceAnimationTumblesAndCallsFinishAnimOncePerRoll) {
  Object* die = Object::create("Anim");
  auto* image = die->addComponent<engine::Image>();
  auto* animator = die->addComponent<engine::Animator>();
  int finished = 0;
  SceneAnimations::addRollDice(*animator, *image, [&] { ++finished; });
  animator->play("RollDiceAnimation");
  run(SceneAnimations::kRollSeconds / 2);
  EXPECT_EQ(finished, 0);
  EXPECT_NE(image->sprite, nullptr);
  const auto midway = image->sprite;
  // The second half plus two spare frames takes the roll past its end, where the callback must
  // have run exactly once.
  run(SceneAnimations::kRollSeconds / 2 + 2 * kFrame);
  EXPECT_EQ(finished, 1);
  EXPECT_NE(image->sprite, midway) << "the die should keep tumbling";
  EXPECT_EQ(die->localRotation(), 0.0f) << "the die settles straight";
  // A second roll restarts the state and finishes once more.
  animator->play("RollDiceAnimation");
  run(SceneAnimations::kRollSeconds + 2 * kFrame);
  EXPECT_EQ(finished, 2);
}

TEST_F(MotionTest, MessageBubblePopsUpStaysAndVanishes) {
  Object* bubble = Object::create("Bubble");
  auto* animator = bubble->addComponent<engine::Animator>();
  SceneAnimations::addMessageBubble(*animator, *bubble);
  EXPECT_EQ(bubble->localScale().x, 0.0f) << "a bubble is invisible until a message comes";
  animator->play("MessageBubbleAnimation");
  run(1.0);
  EXPECT_NEAR(bubble->localScale().x, 1.0f, 1e-3);
  // One second has already been played, so a whole bubble time more goes past the end and the
  // scale must be back at 0.
  run(SceneAnimations::kBubbleSeconds);
  EXPECT_EQ(bubble->localScale().x, 0.0f);
}

TEST_F(MotionTest, QuitPopupSlidesInAndOut) {
  Object* panel = Object::create("QuitPanel");
  Object* popup = Object::create("QuitPopup", panel);
  auto* animator = popup->addComponent<engine::Animator>();
  // The first position is where the popup rests when shown, the second where it rests when hidden.
  SceneAnimations::addSlide(*animator, *popup, {0, 0}, {0, 900});
  popup->setLocalPosition({0, 900});
  animator->play("SlideInAnimation");
  run(SceneAnimations::kSlideSeconds + 2 * kFrame);
  EXPECT_EQ(popup->localPosition(), (Vec2{0, 0}));
  animator->play("SlideOutAnimation");
  // At 80 percent of the slide the popup must be strictly between both ends, which a jump straight
  // to the target would fail.
  run(SceneAnimations::kSlideSeconds * 0.8);
  EXPECT_GT(popup->localPosition().y, 0.0f);
  EXPECT_LT(popup->localPosition().y, 900.0f);
  run(SceneAnimations::kSlideSeconds * 0.2 + 2 * kFrame);
  EXPECT_EQ(popup->localPosition(), (Vec2{0, 900}));
}

struct GridCase {
  int buttons;
  float expectedScale;  // 1 while the rows fit in the 330-pixel-high grid
};

// Four buttons fill a row and each row takes 50 pixels plus a gap of 8, with no gap after the
// last. 18 buttons need 5 rows, 5 * 58 - 8 = 282 pixels, which fit in 330. 54 buttons need 14
// rows, 14 * 58 - 8 = 804 pixels, so the scale becomes 330 / 804, about 0.41.
TEST_F(MotionTest, GridPlacesButtonsInRowsAndShrinksThemWhenTheyDoNotFit) {
  // 18 free phrases fit; with every phrase pack bought (54) the grid shrinks.
  for (const GridCase c : {GridCase{18, 1.0f}, GridCase{54, 330.0f / (14 * 58.0f - 8)}}) {
    Object* grid = Object::create("GridView");
    grid->setSize({640, 330});
    auto* layout = grid->addComponent<GridLayout>(Vec2{150, 50}, Vec2{8, 8}, 4);
    for (int i = 0; i < c.buttons; ++i) Object::create("Phrase", grid)->setSize({150, 50});
    layout->arrange();
    const Object* first = grid->child(0);
    const Object* fifth = grid->child(4);
    const Object* last = grid->child(c.buttons - 1);
    EXPECT_NEAR(first->localScale().x, c.expectedScale, 1e-4) << c.buttons;
    EXPECT_NEAR(fifth->localPosition().x, first->localPosition().x, 1e-3) << "a new row starts after four";
    EXPECT_GT(fifth->localPosition().y, first->localPosition().y);
    // Everything stays inside the grid's rectangle.
    const float halfCell = 25 * c.expectedScale;
    // Positions are cell centres measured from the middle of the grid, so the edges lie at plus
    // and minus 165. Half a cell is 25 pixels before scaling.
    EXPECT_GE(first->localPosition().y - halfCell, -165.0f - 1e-3);
    EXPECT_LE(last->localPosition().y + halfCell, 165.0f + 1e-3);
    Object::destroy(grid);
    device.tick(kFrame);
  }
}

}  // namespace
}  // namespace ludo::scenes
