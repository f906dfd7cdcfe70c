// The table list of the main menu: opened from the menu, filled from the
// tables the server sent, and its table buttons starting an offline match or
// an online search only when the player's coins cover the fee.
#include <gtest/gtest.h>

#include <string>

#include "accounts/MyPlayerData.h"
#include "core/GameManager.h"
#include "engine/Device.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "match/GameGUIController.h"
#include "menus/InitMenuScript.h"
#include "menus/SelectedTabluButtonClicked.h"
#include "rest/APIManager.h"
#include "scenes/MenuSceneBuilder.h"
#include "tests/support/World.h"

namespace ludo {
namespace {

const std::string kList = "Canvas/SelectTableScene/";

class TableList : public ::testing::Test {
 protected:
  void SetUp() override {
    world.on(0, [&] {
      device().scenes().registerScene("LoginSplash", [] {});
      device().scenes().registerScene("GameScene", [this] { ++matchLoads; });
      scenes::MenuSceneBuilder::registerOn(device());
      device().scenes().loadScene("MenuScene");
    });
    world.run(0.5);
    world.on(0, [] {
      engine::Object* holder = engine::Object::create("Rest");
      holder->dontDestroyOnLoad();
      auto* rest = holder->addComponent<APIManager>();
      rest->twoPlayerBetting = {{BettingType::TwoPlayer, 50, 90, 1}, {BettingType::TwoPlayer, 200, 380, 3}};
      rest->fourPlayerBetting = {{BettingType::FourPlayer, 100, 360, 2}, {BettingType::FourPlayer, 500, 1800, 4}};
    });
  }
  void setCoins(int coins) {
    world.on(0, [coins] {
      platform::UserDataRecords records;
      records[MyPlayerData::CoinsKey].Value = std::to_string(coins);
      GameManager& session = GameManager::Instance();
      session.myPlayerData.data = records;
      session.coinsCount = coins;
    });
  }
  engine::Device& device() { return world.device(); }
  bool shown(const std::string& path) {
    engine::Object* o = world.find(path);
    return o && o->activeInHierarchy();
  }
  std::string text(const std::string& path) { return world.find(path)->getComponent<engine::Text>()->text; }
  template <typename Fn>
  void session(Fn check) {
    world.on(0, [&] { check(GameManager::Instance()); });
  }

  test::World world{test::WorldOptions{.storage = test::Storage::TempDir}};
  int matchLoads = 0;
};

TEST_F(TableList, OpensFromTheMenuWithOneButtonPerTableAndBackRestoresTheMenu) {
  world.on(0, [] { GameManager::Instance().inviteFriendActivated = true; });
  ASSERT_TRUE(world.click("Canvas/menuCanvas/TablesButton"));
  world.run(0.3);
  EXPECT_TRUE(shown(kList));
  EXPECT_FALSE(shown("Canvas/menuCanvas"));
  EXPECT_FALSE(shown("Canvas/gameTitle"));
  session([](GameManager& s) { EXPECT_FALSE(s.inviteFriendActivated); });
  EXPECT_EQ(text(kList + "Tables/TwoPlayerTable1/Text"), "Fee 200 - prize 380");
  EXPECT_EQ(text(kList + "Tables/FourPlayerTable0/Text"), "Fee 100 - prize 360");
  EXPECT_FALSE(world.find(kList + "Tables/TwoPlayerTable2"));
  auto* four = world.find(kList + "Tables/FourPlayerTable1")->getComponent<SelectedTabluButtonClicked>();
  EXPECT_EQ(four->tableNumber, 4);
  EXPECT_EQ(four->fee, 500);
  // Online, the mill is the dearest four-player table.
  EXPECT_TRUE(shown(kList + "TheMillButton"));
  EXPECT_EQ(world.find(kList + "TheMillButton")->getComponent<SelectedTabluButtonClicked>()->fee, 500);

  ASSERT_TRUE(world.click(kList + "PlayOfflineButton"));
  world.run(0.3);
  EXPECT_FALSE(shown(kList + "TheMillButton"));
  session([](GameManager& s) {
    EXPECT_TRUE(s.offlineMode);
    EXPECT_TRUE(s.roomOwner);
  });

  // A list the server shortened hides the tables it dropped.
  world.on(0, [] { APIManager::instance()->twoPlayerBetting.resize(1); });
  world.on(0, [] { InitMenuScript::Instance()->showSelectTableScene(1); });
  EXPECT_TRUE(shown(kList + "Tables/TwoPlayerTable0"));
  EXPECT_FALSE(shown(kList + "Tables/TwoPlayerTable1"));

  world.pressBack();
  world.run(0.3);
  EXPECT_FALSE(shown(kList));
  EXPECT_TRUE(shown("Canvas/menuCanvas"));
  EXPECT_TRUE(shown("Canvas/gameTitle"));
  session([](GameManager& s) { EXPECT_FALSE(s.offlineMode); });
}

TEST_F(TableList, AnOfflineTableLoadsOneMatchWhenTheCoinsCoverItsFee) {
  struct Case {
    std::string table;
    int coins;
    bool loads;
    int seats;
  };
  const Case cases[] = {
      {"TwoPlayerTable0", 50, true, 2},     // the fee is exactly the balance
      {"FourPlayerTable0", 99, false, 4},   // one coin short
      {"FourPlayerTable1", 1000, true, 4},  //
      {"TwoPlayerTable1", 0, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    setCoins(c.coins);
    matchLoads = 0;
    world.on(0, [] {
      InitMenuScript::Instance()->backToMenuFromTableSelect();
      InitMenuScript::Instance()->playOffline();
    });
    world.run(0.3);
    auto* table = world.find(kList + "Tables/" + c.table)->getComponent<SelectedTabluButtonClicked>();
    ASSERT_TRUE(world.click(kList + "Tables/" + c.table));
    world.on(0, [table] { table->startGame(); });  // a second tap before the match shows
    world.run(0.3);
    EXPECT_EQ(matchLoads, c.loads ? 1 : 0);
    EXPECT_EQ(shown("Canvas/dialog"), !c.loads);
    session([&](GameManager& s) {
      EXPECT_EQ(s.GameScene, "GameScene");
      EXPECT_EQ(s.requiredPlayers, c.seats);
      if (!c.loads) return;
      EXPECT_EQ(s.payoutCoins, table->fee);
      EXPECT_TRUE(s.offlineMode);
      EXPECT_EQ(GameGUIController::offlinePlayer(), c.seats - 1);
    });
    if (c.loads) {
      world.on(0, [&] { device().scenes().loadScene("MenuScene"); });
      world.run(0.5);
    } else {
      world.pressBack();
      world.run(0.3);
    }
  }
}

TEST_F(TableList, AnOnlineTableStoresItsSeatsAndFeeAndOpensTheSearch) {
  setCoins(600);
  ASSERT_TRUE(world.click("Canvas/menuCanvas/TablesButton"));
  world.run(0.3);
  ASSERT_TRUE(world.click(kList + "Tables/FourPlayerTable1"));
  world.run(0.3);
  EXPECT_EQ(matchLoads, 0);
  EXPECT_TRUE(shown("Canvas/WaitingRoom/MatchPlayers"));
  session([](GameManager& s) {
    EXPECT_FALSE(s.offlineMode);
    EXPECT_EQ(s.type, MyGameType::FourPlayer);
    EXPECT_EQ(s.tableNumber, 4);
    EXPECT_EQ(s.requiredPlayers, 4);
    EXPECT_EQ(s.payoutCoins, 500);
    // The fee the match takes is the table's own row.
    ASSERT_TRUE(s.currentBetting.has_value());
    EXPECT_EQ(s.currentBetting->id, 4);
    EXPECT_EQ(s.currentBetAmount, 500);
    EXPECT_EQ(s.currentWinningAmount, 1800);
  });
}

TEST_F(TableList, QuickStartSearchesWithTheChosenTableOnlyWhenItIsAffordable) {
  setCoins(30);
  session([](GameManager& s) { s.currentBetAmount = 50; });
  ASSERT_TRUE(world.click("Canvas/menuCanvas/QuickStartButton"));
  world.run(0.3);
  EXPECT_TRUE(shown("Canvas/dialog"));
  EXPECT_FALSE(shown("Canvas/WaitingRoom/MatchPlayers"));
  world.pressBack();
  world.run(0.3);

  setCoins(60);
  world.on(0, [] { InitMenuScript::Instance()->startQuickGameTableNumer(3, 40); });
  world.run(0.3);
  EXPECT_TRUE(shown("Canvas/WaitingRoom/MatchPlayers"));
  EXPECT_EQ(matchLoads, 0);
  session([](GameManager& s) {
    EXPECT_EQ(s.type, MyGameType::ThreePlayer);
    EXPECT_EQ(s.tableNumber, 3);
    EXPECT_EQ(s.payoutCoins, 40);
  });
}

TEST_F(TableList, TheTableNumberIsReadFromItsLabelAndABadLabelKeepsTheLastOne) {
  world.on(0, [] {
    engine::Object* label = engine::Object::create("TextTableNumber");
    auto* text = label->addComponent<engine::Text>();
    text->text = "3";
    InitMenuScript::Instance()->setTableNumber();
    EXPECT_EQ(GameManager::Instance().tableNumber, 3);
    text->text = "three";
    InitMenuScript::Instance()->setTableNumber();
    EXPECT_EQ(GameManager::Instance().tableNumber, 3);
  });
}

}  // namespace
}  // namespace ludo
