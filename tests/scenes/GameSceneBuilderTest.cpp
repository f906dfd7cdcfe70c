// The match scene as built: every colour's path runs over the same track
// objects into its own column, safe fields are exactly the kernel's, and the
// pieces are wired to the components that drive them.
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "engine/Animator.h"
#include "engine/Device.h"
#include "engine/Object.h"
#include "match/GameDiceController.h"
#include "match/GameGUIController.h"
#include "match/LudoGameController.h"
#include "match/LudoPathObjectController.h"
#include "match/LudoPawnController.h"
#include "rules/BoardLayout.h"
#include "scenes/GameSceneBuilder.h"
#include "scenes/GameSceneLayout.h"
#include "scenes/art/BoardGeometry.h"

namespace ludo::scenes {
namespace {

// Builds the match scene on a fresh device for each fixture test and checks the finished objects
// against the board geometry. The fixture registers a callback that assigns the built layout to a
// member, loads the scene and runs one tick; the tests then reach pawns and dice through that
// layout. The test without the fixture needs no scene: it compares the geometry's start and star
// fields directly with the rules.
class GameSceneBuilderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameManager::Instance().offlineMode = true;
    // Registration comes before the load because the layout is filled only by this callback.
    GameSceneBuilder::registerOn(device, [this](GameSceneLayout& built) { layout = built; });
    device.scenes().loadScene(GameSceneBuilder::kSceneName);
    device.tick(1.0 / 60);
  }
  // Callers use the result without a null check, so each pawn object must carry the component.
  // Seat and slot both run from 0 to 3.
  LudoPawnController* pawn(int seat, int slot) {
    return layout.seats[seat].pawns[slot]->getComponent<LudoPawnController>();
  }
  engine::Device device;
  // Declared after the device, so it is destroyed first and the scope ends while its device still
  // exists.
  engine::Device::Scope scope{device};
  GameSceneLayout layout;
};

TEST_F(GameSceneBuilderTest, PathsShareTheTrackObjectsAndEndInTheirOwnColumn) {
  ASSERT_EQ(device.scenes().activeScene(), "GameScene");
  const auto& track = pawn(0, 0)->path;
  ASSERT_EQ(track.size(), 57u);
  for (int seat = 0; seat < 4; ++seat) {
    for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(pawn(seat, slot)->path, pawn(seat, 0)->path);
    const auto& path = pawn(seat, 0)->path;
    ASSERT_EQ(path.size(), 57u);
    // The 51 track entries are the very objects of seat 0's path, shifted by 13 per seat.
    for (int k = 0; k <= 50; ++k) {
      const int onSeat0 = (seat * 13 + k) % 52;
      // Index 51 is skipped: seat 3 at k = 12 gives 39 + 12 = 51, a track field that seat 0 never
      // enters, while track[51] is already seat 0's own column. One step later 52 wraps to 0.
      if (onSeat0 <= 50) { EXPECT_EQ(path[k], track[onSeat0]) << "seat " << seat << " entry " << k; }
    }
    // The column and home belong to this seat alone and sit where the board shows them.
    for (int k = 51; k < 57; ++k) {
      for (int other = 0; other < 4; ++other) {
        if (other == seat) continue;
        for (auto* field : pawn(other, 0)->path) EXPECT_NE(path[k], field);
      }
      // Entries 51 to 55 become column indices 0 to 4, and entry 56 is home.
      const Point expected = BoardGeometry::toScreen(k < 56 ? BoardGeometry::homeColumnField(seat, k - 51)
                                                            : BoardGeometry::homeField(seat));
      EXPECT_NEAR(path[k]->gameObject().position().x, expected.x, 0.01);
      EXPECT_NEAR(path[k]->gameObject().position().y, expected.y, 0.01);
    }
  }
}

TEST_F(GameSceneBuilderTest, SafeFieldsAreTheStartsStarsAndHomesOnly) {
  const auto& path = pawn(0, 0)->path;
  // Seat 0's entries 0 to 50 carry the track numbers themselves, so starts repeat every 13 and
  // each star lies 8 past a start. The equality also fails if a column entry, 51 to 55, is
  // protected.
  for (int k = 0; k < 57; ++k) {
    const bool start = k == 0 || k == 13 || k == 26 || k == 39;
    const bool star = k == 8 || k == 21 || k == 34 || k == 47;
    const bool home = k == 56;
    EXPECT_EQ(path[k]->isProtectedPlace, start || star || home) << "entry " << k;
  }
}

TEST(BoardPictureAndRules, TheBoardMarksSafeExactlyTheFieldsTheRulesProtect) {
  const rules::BoardLayout& rules = rules::BoardLayout::standard();
  // Walks the whole track, including the field that seat 0's path leaves out.
  for (int track = 0; track < BoardGeometry::kTrackFields; ++track)
    EXPECT_EQ(BoardGeometry::isStartField(track) || BoardGeometry::isStarField(track), rules.isProtected(track))
        << "track field " << track;
  for (int seat = 0; seat < 4; ++seat) EXPECT_EQ(rules.startOffset(seat), seat * BoardGeometry::kSeatSpacing);
}

TEST_F(GameSceneBuilderTest, PawnsStartInTheirYardAndDiceCarryTheirRollAnimation) {
  for (int seat = 0; seat < 4; ++seat) {
    for (int slot = 0; slot < 4; ++slot) {
      const Point yard = BoardGeometry::toScreen(BoardGeometry::yardSpot(seat, slot));
      EXPECT_NEAR(layout.seats[seat].pawns[slot]->position().x, yard.x, 0.01);
      EXPECT_NEAR(layout.seats[seat].pawns[slot]->position().y, yard.y, 0.01);
      // Path indices begin at 0, so -1 lies before the start field.
      EXPECT_EQ(pawn(seat, slot)->currentPosition, -1);
    }
    auto* die = layout.seats[seat].dice->getComponent<GameDiceController>();
    ASSERT_NE(die, nullptr);
    // Differing first and last sprites rule out a die that shows one picture for all its values.
    EXPECT_NE(die->diceValueSprites[5], die->diceValueSprites[0]);
    EXPECT_TRUE(die->diceAnim->getComponent<engine::Animator>()->hasState("RollDiceAnimation"));
  }
  auto* rules = engine::Object::find("GameSpecific")->getComponent<LudoGameController>();
  ASSERT_NE(rules, nullptr);
  EXPECT_EQ(rules->dice.size(), 4u);
  EXPECT_EQ(rules->Pawns4.size(), 4u);
}

}  // namespace
}  // namespace ludo::scenes
