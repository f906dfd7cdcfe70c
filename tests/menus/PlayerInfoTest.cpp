// The player-info window: statistics in plain numbers, the win rate's
// rounding, which button shows for whom, and the dice record of this device.
#include <gtest/gtest.h>

#include "accounts/DiceRecord.h"
#include "core/GameManager.h"
#include "core/MyPlayerData.h"
#include "engine/Device.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "menus/InitMenuScript.h"
#include "menus/PlayerInfoController.h"
#include "rest/ServerStats.h"
#include "scenes/MenuSceneBuilder.h"
#include "tests/support/World.h"

namespace ludo {
namespace {

TEST(PlayerInfo, WinRatesRoundHalvesToTheEvenNeighbour) {
  EXPECT_EQ(PlayerInfoController::winRate(3, 8), "38%");
  EXPECT_EQ(PlayerInfoController::winRate(1, 8), "12%");
  EXPECT_EQ(PlayerInfoController::winRate(0, 8), "0%");
  EXPECT_EQ(PlayerInfoController::winRate(3, 0), "0%");
}

TEST(PlayerInfo, TheOwnAvatarShowsTheEditButtonAndTheDiceOfThisDevice) {
  test::World world;
  engine::Device& device = world.device();
  world.on(0, [&] {
    GameManager::Instance().nameMy = "Asha";
    for (int face = 1; face <= 6; ++face)
      for (int n = 0; n < 10; ++n) DiceRecord::add(device.prefs(), DiceRecord::kLocalPlayer, face);
    DiceRecord::add(device.prefs(), DiceRecord::kLocalPlayer, 7);  // no such face: ignored
    scenes::MenuSceneBuilder::registerOn(device);
    device.scenes().loadScene("MenuScene");
  });
  world.run(0.5);
  ASSERT_TRUE(world.click("Canvas/TopBar/Avatar"));
  world.run(0.3);
  auto text = [&](const char* path) { return world.find(path)->getComponent<engine::Text>()->text; };
  EXPECT_EQ(text("Canvas/PlayerInfoWindow/Panel/Name"), "Asha");
  EXPECT_TRUE(world.find("Canvas/PlayerInfoWindow/Panel/EditProfileButton")->activeSelf());
  EXPECT_FALSE(world.find("Canvas/PlayerInfoWindow/Panel/AddFriendButton")->activeSelf());
  EXPECT_EQ(text("Canvas/PlayerInfoWindow/Panel/DiceFaces"), "1: 10   2: 10   3: 10   4: 10   5: 10   6: 10");
  EXPECT_EQ(text("Canvas/PlayerInfoWindow/Panel/DiceVerdict"), "Dice on this device: looks fair");

  // A damaged stored record reads as no rolls at all.
  device.prefs().setString("DiceFaces:me", "10,10,x");
  world.on(0, [] { EXPECT_EQ(DiceRecord::counts(engine::Device::current().prefs(), "me"), DiceCounts{}); });
}

// The own card shows the numbers the server keeps, the balance the menu shows
// among them, whatever the account record holds (which nothing counts up).
TEST(PlayerInfo, TheOwnCardShowsTheServersBalanceAndMatchesNotTheRecordsCopy) {
  test::World world;
  engine::Device& device = world.device();
  world.on(0, [&] {
    platform::UserDataRecords records;
    records[MyPlayerData::CoinsKey].Value = "99999";
    records[MyPlayerData::GamesPlayedKey].Value = "0";
    GameManager::Instance().myPlayerData.data = records;
    ServerStats& stats = ServerStats::current();
    stats.known = true;
    stats.gamesPlayed = 5;
    stats.twoPlayerWins = 2;
    scenes::MenuSceneBuilder::registerOn(device);
    device.scenes().loadScene("MenuScene");
  });
  device.prefs().setString("CoinUpdate", "1080");
  world.run(0.5);
  ASSERT_TRUE(world.click("Canvas/TopBar/Avatar"));
  world.run(0.3);
  auto text = [&](const char* path) { return world.find(path)->getComponent<engine::Text>()->text; };
  EXPECT_EQ(text("Canvas/TopBar/Coins/CoinsText"), "1080");
  EXPECT_EQ(text("Canvas/PlayerInfoWindow/Panel/CurrentMoneyValue"), "1080");
  EXPECT_EQ(text("Canvas/PlayerInfoWindow/Panel/GamesPlayedValue"), "5");
  EXPECT_EQ(text("Canvas/PlayerInfoWindow/Panel/GamesWonValue"), "2");
}

}  // namespace
}  // namespace ludo
