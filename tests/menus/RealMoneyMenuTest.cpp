// The real-money menu and its setup screen as a player meets them: built by
// the scene builder on a test device with two tables of each kind, poked
// through clicks and the back key; and the standard menu's way into it.
#include <gtest/gtest.h>

#include "core/GameManager_RMG.h"
#include "engine/Device.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "rest/APIManager_RMG.h"
#include "scenes/MenuSceneBuilder.h"
#include "scenes/MenuSceneBuilder_RMG.h"
#include "tests/support/World.h"

namespace ludo {
namespace {

// Fixture that gives each test its own World with the real-money menu loaded and half a second
// already run. Tests act through clicks and the back key, then read the result from objects found
// by path or from the session. Code that reaches the managers or the current device runs inside
// world.on(0, ...).
class RealMoneyMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    world.on(0, [&] {
      // The real-money sign-in found no stored sign-in: it stays, and holds the tables.
      auto* api = engine::Object::create("APIManager_RMG")->addComponent<APIManager_RMG>();
      // Each row holds kind, fee, prize and id. Fees and ids differ between the two lists, so a
      // test can tell which list and which row was picked. The rows are in place before the scene
      // loads.
      api->twoPlayerBetting = {{BettingType::TwoPlayer, 50, 90, 1}, {BettingType::TwoPlayer, 100, 190, 2}};
      api->fourPlayerBetting = {{BettingType::FourPlayer, 60, 200, 5}, {BettingType::FourPlayer, 120, 420, 6}};
      auto& session = GameManager_RMG::Instance();
      session.nameMy = "Ravi";
      // 80 lies between the two four-player fees: it covers 60 but not 120.
      session.coinsCount = 80;
      scenes::MenuSceneBuilder_RMG::registerOn(engine::Device::current());
      engine::Device::current().scenes().loadScene("MenuScene_RMG");
    });
    world.run(0.5);
  }
  // A path that finds nothing counts as not shown, so a mistyped path would satisfy EXPECT_FALSE;
  // each test therefore also expects the same path to be shown at some point.
  bool shown(const char* path) {
    engine::Object* o = world.find(path);
    return o && o->activeInHierarchy();
  }
  // The object must exist and carry a Text, since neither pointer is checked.
  std::string text(const char* path) { return world.find(path)->getComponent<engine::Text>()->text; }
  GameManager_RMG& session() {
    GameManager_RMG* s = nullptr;
    world.on(0, [&] { s = &GameManager_RMG::Instance(); });
    return *s;
  }

  test::World world;
};

TEST_F(RealMoneyMenu, ShowsThePlayerAndEachKindOfTableStepsThroughItsOwnListShowingOnlyTheFee) {
  EXPECT_EQ(text("Canvas/TopBar/PlayerName"), "Ravi");
  EXPECT_EQ(text("Canvas/TopBar/Coins"), "80");
  ASSERT_TRUE(world.click("Canvas/FourPlayers"));
  world.run(0.5);
  EXPECT_EQ(session().type, MyGameType::FourPlayer);
  EXPECT_EQ(text("Canvas/GameConfiguration_RMG/Panel/bidText"), "60");
  ASSERT_TRUE(world.click("Canvas/GameConfiguration_RMG/Panel/PlusButton"));
  EXPECT_EQ(text("Canvas/GameConfiguration_RMG/Panel/bidText"), "120");
  EXPECT_EQ(session().payoutCoins, 420);
  // Must hold before the next line dereferences it; id 6 is the second four-player row, the one
  // with fee 120 and prize 420.
  ASSERT_TRUE(session().currentBetting);
  EXPECT_EQ(session().currentBetting->id, 6);
  // The last table: plus takes no further step.
  EXPECT_FALSE(world.click("Canvas/GameConfiguration_RMG/Panel/PlusButton"));
  world.on(0, [] { engine::Object::find("Canvas/GameConfiguration_RMG")->setActive(false); });
  ASSERT_TRUE(world.click("Canvas/TwoPlayers"));
  world.run(0.5);
  EXPECT_EQ(session().type, MyGameType::TwoPlayer);
  // The four-player list was left at its second row; a position shared between the kinds would
  // show 100 here.
  EXPECT_EQ(text("Canvas/GameConfiguration_RMG/Panel/bidText"), "50") << "both kinds open at their first table";
}

TEST_F(RealMoneyMenu, TooFewCoinsForTheTableShowTheDialogAndEnoughOpenTheWaitingScreen) {
  ASSERT_TRUE(world.click("Canvas/FourPlayers"));
  world.run(0.5);
  ASSERT_TRUE(world.click("Canvas/GameConfiguration_RMG/Panel/PlusButton"));  // 120 > 80 coins
  ASSERT_TRUE(world.click("Canvas/GameConfiguration_RMG/Panel/startbutton"));
  world.run(0.5);
  EXPECT_TRUE(shown("Canvas/dialog"));
  EXPECT_FALSE(shown("Canvas/MatchPlayers_RMG"));
  world.on(0, [] { engine::Object::find("Canvas/dialog")->setActive(false); });
  ASSERT_TRUE(world.click("Canvas/GameConfiguration_RMG/Panel/MinusButton"));  // 60
  // The list steps back from 120 to 60, which 80 coins cover, so the same button now opens the
  // waiting screen.
  ASSERT_TRUE(world.click("Canvas/GameConfiguration_RMG/Panel/startbutton"));
  EXPECT_TRUE(shown("Canvas/MatchPlayers_RMG"));
  EXPECT_EQ(session().requiredPlayers, 4);
}

// The back key closes what is open, one window at a time, and then leads
// back to the standard menu, as the BACK button does at any time.
TEST_F(RealMoneyMenu, TheBackKeyClosesEachWindowAndThenGoesBackToTheMenuAsTheBackButtonDoes) {
  // An empty builder is enough, because only the name of the active scene is checked.
  world.on(0, [] { engine::Device::current().scenes().registerScene("MenuScene", [] {}); });
  ASSERT_TRUE(world.click("Canvas/JoinContest"));
  world.run(0.5);
  EXPECT_TRUE(shown("Canvas/joinContestPanel"));
  world.pressBack();
  EXPECT_FALSE(shown("Canvas/joinContestPanel"));
  ASSERT_TRUE(world.click("Canvas/TwoPlayers"));
  world.run(0.5);
  EXPECT_TRUE(shown("Canvas/GameConfiguration_RMG"));
  world.pressBack();
  world.run(0.5);
  EXPECT_FALSE(shown("Canvas/GameConfiguration_RMG"));
  // The second press closed the setup screen without leaving the scene; only the third, with no
  // window open, does.
  EXPECT_EQ(world.device().scenes().activeScene(), "MenuScene_RMG");
  world.pressBack();
  world.run(0.1);
  EXPECT_EQ(world.device().scenes().activeScene(), "MenuScene");

  world.on(0, [] { engine::Device::current().scenes().loadScene("MenuScene_RMG"); });
  world.run(0.5);
  ASSERT_TRUE(world.click("Canvas/BackButton"));
  world.run(0.1);
  EXPECT_EQ(world.device().scenes().activeScene(), "MenuScene");
}

// Uses a plain World instead of the fixture, whose SetUp would already have created the manager
// this click must bring about.
TEST(RealMoneyWayIn, TheStandardMenusButtonStartsTheRealMoneySignIn) {
  test::World world;
  world.on(0, [] {
    engine::Device::current().scenes().registerScene("LoginSplash", [] {});
    scenes::MenuSceneBuilder::registerOn(engine::Device::current());
    engine::Device::current().scenes().loadScene("MenuScene");
  });
  world.run(0.5);
  ASSERT_TRUE(world.click("Canvas/RealMoneyButton"));
  world.run(0.5);
  world.on(0, [] {
    // Checked first, because two null pointers would pass the comparison below.
    ASSERT_NE(APIManager_RMG::instance(), nullptr);
    EXPECT_EQ(GameManager_RMG::Instance().apiManager_RMG, APIManager_RMG::instance());
  });
}

}  // namespace
}  // namespace ludo
