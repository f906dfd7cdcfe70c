// The table list of the main menu: opened from the menu, filled from the
// tables the server sent, scrolled by wheel, drag and keys when it is longer
// than its view, and its table buttons starting an offline match or an online
// search only when the player's coins cover the fee.
#include <gtest/gtest.h>

#include <string>

#include "core/GameManager.h"
#include "core/MyPlayerData.h"
#include "engine/Button.h"
#include "engine/Device.h"
#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/ScrollView.h"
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
const std::string kRows = kList + "TableView/Tables/";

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
  EXPECT_EQ(text(kRows + "TwoPlayerTable1/Text"), "Fee 200 - prize 380");
  EXPECT_EQ(text(kRows + "FourPlayerTable0/Text"), "Fee 100 - prize 360");
  EXPECT_FALSE(world.find(kRows + "TwoPlayerTable2"));
  auto* four = world.find(kRows + "FourPlayerTable1")->getComponent<SelectedTabluButtonClicked>();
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
  EXPECT_TRUE(shown(kRows + "TwoPlayerTable0"));
  EXPECT_FALSE(shown(kRows + "TwoPlayerTable1"));

  world.pressBack();
  world.run(0.3);
  EXPECT_FALSE(shown(kList));
  EXPECT_TRUE(shown("Canvas/menuCanvas"));
  EXPECT_TRUE(shown("Canvas/gameTitle"));
  session([](GameManager& s) { EXPECT_FALSE(s.offlineMode); });
}

// Nine tables a column: more than the view shows. The wheel, a drag and the
// keys scroll it, always between the first and the last row, and a tap goes
// to the row drawn under the pointer, never to one scrolled out of sight.
TEST_F(TableList, ALongListScrollsByWheelDragAndKeysAndTapsTheRowUnderThePointer) {
  world.on(0, [] {
    APIManager* rest = APIManager::instance();
    rest->twoPlayerBetting.clear();
    rest->fourPlayerBetting.clear();
    for (int i = 1; i <= 9; ++i) {
      rest->twoPlayerBetting.push_back({BettingType::TwoPlayer, 10 * i, 19 * i, i});
      rest->fourPlayerBetting.push_back({BettingType::FourPlayer, 20 * i, 76 * i, 10 + i});
    }
  });
  setCoins(0);  // every tap shows the not-enough-coins dialog, which closes again
  ASSERT_TRUE(world.click("Canvas/menuCanvas/TablesButton"));
  world.run(0.3);
  engine::Input& input = device().input();
  auto* view = world.find(kList + "TableView")->getComponent<engine::ScrollView>();
  const auto row = [&](int i) { return world.find(kRows + "TwoPlayerTable" + std::to_string(i)); };
  const auto buttonOf = [](engine::Object* o) { return o->getComponent<engine::Button>(); };
  // Taps the row's centre; true when that row took the tap.
  const auto tapRow = [&](int i) {
    const uint64_t before = input.clickCount();
    world.on(0, [&] { input.click(row(i)->position()); });
    world.run(0.3);
    const bool took = input.clickCount() == before + 1 && input.lastClicked() == row(i);
    world.on(0, [] { InitMenuScript::showPanel(GameManager::Instance().dialog, false); });
    world.run(0.3);
    return took;
  };
  const float end = view->maxOffset();
  ASSERT_GT(end, 220.0f);
  EXPECT_EQ(view->offset(), 0);
  EXPECT_FALSE(tapRow(8));  // below the view, under the mill
  EXPECT_EQ(input.hitTest(row(8)->position()), nullptr);

  const engine::Vec2 overList = world.find(kList + "TableView")->position();
  struct Wheel {
    float notches;
    float offset;
  };
  for (const Wheel w : {Wheel{-2, 220}, Wheel{5, 0}, Wheel{-100, end}, Wheel{1, end - 110}, Wheel{-1, end}}) {
    world.on(0, [&] {
      input.pointerMove(overList);
      input.scrollWheel(w.notches);
    });
    world.frame();
    EXPECT_FLOAT_EQ(view->offset(), w.offset) << w.notches;
  }
  EXPECT_TRUE(tapRow(8));
  EXPECT_FALSE(tapRow(0));  // now above the view, under the captions
  EXPECT_NE(input.hitTest(row(0)->position()), buttonOf(row(0)));

  // A drag moves the list with the pointer and is no tap; a press that barely moves still is.
  const auto drag = [&](engine::Vec2 from, float dy) {
    world.on(0, [&] { input.pointerDown(from); });
    world.frame();
    world.on(0, [&] { input.pointerMove({from.x, from.y + dy}); });
    world.frame();
    world.on(0, [&] { input.pointerUp({from.x, from.y + dy}); });
    world.frame();
  };
  const uint64_t clicks = input.clickCount();
  drag(row(7)->position(), 150);
  EXPECT_FLOAT_EQ(view->offset(), end - 150);
  EXPECT_EQ(input.clickCount(), clicks);
  drag(row(7)->position(), 2000);
  EXPECT_EQ(view->offset(), 0);
  drag(row(1)->position(), 5);
  EXPECT_EQ(input.lastClicked(), row(1));
  world.on(0, [] { InitMenuScript::showPanel(GameManager::Instance().dialog, false); });
  world.run(0.3);

  // Keys: Tab into the list, Down to its last row (scrolled into sight), Return taps it.
  for (int i = 0; i < 40 && input.selected() != buttonOf(row(0)); ++i) world.pressKey(engine::Key::Tab);
  ASSERT_EQ(input.selected(), buttonOf(row(0)));
  for (int i = 0; i < 8; ++i) world.pressKey(engine::Key::Down);
  EXPECT_EQ(input.selected(), buttonOf(row(8)));
  EXPECT_EQ(view->offset(), end);
  EXPECT_EQ(input.hitTest(row(8)->position()), buttonOf(row(8)));
  world.pressKey(engine::Key::Return);
  world.run(0.3);
  EXPECT_TRUE(shown("Canvas/dialog"));
  world.on(0, [] { InitMenuScript::showPanel(GameManager::Instance().dialog, false); });
  world.run(0.3);
  for (int i = 0; i < 40 && input.selected() != buttonOf(row(8)); ++i) world.pressKey(engine::Key::Tab);
  ASSERT_EQ(input.selected(), buttonOf(row(8)));
  world.pressKey(engine::Key::PageUp);  // more than the list is long: clamped at its top
  EXPECT_EQ(view->offset(), 0);
  world.pressKey(engine::Key::PageDown);
  EXPECT_EQ(view->offset(), end);
  world.pressKey(engine::Key::Home);
  EXPECT_EQ(view->offset(), 0);
  world.pressKey(engine::Key::End);
  EXPECT_EQ(view->offset(), end);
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
    engine::Object* row = world.find(kRows + "" + c.table);
    const int fee = row->getComponent<SelectedTabluButtonClicked>()->fee;
    // A double tap: both land in one frame, before the match shows (the list
    // goes with the menu at that frame's end).
    device().input().clickOn(*row);
    ASSERT_TRUE(world.click(kRows + "" + c.table));
    world.run(0.3);
    EXPECT_EQ(matchLoads, c.loads ? 1 : 0);
    EXPECT_EQ(shown("Canvas/dialog"), !c.loads);
    session([&](GameManager& s) {
      EXPECT_EQ(s.GameScene, "GameScene");
      EXPECT_EQ(s.requiredPlayers, c.seats);
      if (!c.loads) return;
      EXPECT_EQ(s.payoutCoins, fee);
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
  ASSERT_TRUE(world.click(kRows + "FourPlayerTable1"));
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
