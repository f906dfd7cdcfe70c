// The label components that show wallet and configuration values, and the
// persistent carrier of the shared images.
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "core/InviteRewardTextScript.h"
#include "core/StartScriptController.h"
#include "core/StaticGameVariablesController.h"
#include "core/UpdateCoinsFrameValue.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "tests/support/World.h"

namespace ludo {
namespace {

using engine::Object;
using engine::Text;

// Every case gets a world of its own, so no balance carries over from the one before. For Both the
// label shows the sum: 1500 + 250 = 1750, then 1600 + 250 = 1850. For winAmount the change of
// coins must not show.
TEST(WalletLabel, ShowsTheChosenWalletValueAndFollowsItOnTheNextFrame) {
  struct Case {
    CoinsType type;
    const char* before;  // coins 1500, winnings 250
    const char* after;   // coins 1600, winnings 250
  };
  const Case cases[] = {
      {CoinsType::coinOnly, "1500", "1600"},
      {CoinsType::winAmount, "250", "250"},
      {CoinsType::Both, "1750", "1850"},
  };
  for (const auto& c : cases) {
    test::World world;
    Text* label = nullptr;
    world.on(0, [&] {
      auto& session = GameManager::Instance();
      session.coinsCount = 1500;
      session.winAmount = 250;
      auto* object = Object::create("Wallet");
      label = object->addComponent<Text>("?");
      auto* wallet = object->addComponent<UpdateCoinsFrameValue>();
      wallet->text = label;
      wallet->coinType = c.type;
    });
    // The component writes the label while a frame runs, so both the first value and the later
    // change are read after a frame.
    world.frame();
    EXPECT_EQ(label->text, c.before);
    world.on(0, [] { GameManager::Instance().coinsCount = 1600; });
    world.frame();
    EXPECT_EQ(label->text, c.after);
  }
}

// Each balance fits a 32-bit int, whose largest value is 2147483647, but their sum of 4000000000
// does not. The addition has to be done in a wider type, or the label would show a wrapped number.
TEST(WalletLabel, SumsLargeBalancesWithoutWrapping) {
  test::World world;
  Text* label = nullptr;
  world.on(0, [&] {
    GameManager::Instance().coinsCount = 2'000'000'000;
    GameManager::Instance().winAmount = 2'000'000'000;
    auto* object = Object::create("Wallet");
    label = object->addComponent<Text>();
    auto* wallet = object->addComponent<UpdateCoinsFrameValue>();
    wallet->text = label;
    wallet->coinType = CoinsType::Both;
  });
  world.frame();
  EXPECT_EQ(label->text, "4000000000");
}

// A value outside the known kinds, as bad scene data could hold, must neither clear the label nor
// fall back to one of the balances.
TEST(WalletLabel, LeavesTheLabelAloneForAnUnknownWalletKind) {
  test::World world;
  Text* label = nullptr;
  world.on(0, [&] {
    auto* object = Object::create("Wallet");
    label = object->addComponent<Text>("as set");
    auto* wallet = object->addComponent<UpdateCoinsFrameValue>();
    wallet->text = label;
    wallet->coinType = static_cast<CoinsType>(7);
  });
  world.frame();
  EXPECT_EQ(label->text, "as set");
}

// No frame runs before the checks, so these labels must be filled when their components wake,
// unlike the wallet label, which follows its value frame by frame.
TEST(ConfigurationLabels, ShowStartingCoinsAndTheInviteReward) {
  test::World world;
  Text *facebook = nullptr, *guest = nullptr, *invite = nullptr;
  world.on(0, [&] {
    auto* login = Object::create("Login");
    login->setActive(false);  // wired before it wakes, as a scene does
    facebook = Object::create("Fb", login)->addComponent<Text>();
    guest = Object::create("Guest", login)->addComponent<Text>();
    auto* script = login->addComponent<StartScriptController>();
    script->fbLoginCoinText = facebook;
    script->guestLoginCoinText = guest;
    // Wakes the script with both labels already assigned. Had the object been active from the
    // start, the script would have woken inside addComponent, before the two fields were set.
    login->setActive(true);

    auto* friends = Object::create("InviteReward");
    invite = friends->addComponent<Text>();
    // The script is given no label, so it has to work with the Text on its own object; that is why
    // the Text is added first.
    friends->addComponent<InviteRewardTextScript>();
  });
  EXPECT_EQ(facebook->text, "11000");
  EXPECT_EQ(guest->text, "99999");
  EXPECT_EQ(invite->text, "Earn 250 coins");
}

// The first carrier has to outlive a scene load and still be the registered instance afterwards,
// so components in the next scene reach the same object.
TEST(SharedImagesCarrier, TheFirstStaysAndSurvivesSceneLoadsWhileALaterOneRemovesItself) {
  test::World world;
  StaticGameVariablesController* first = nullptr;
  world.on(0, [&] {
    auto& scenes = engine::Device::current().scenes();
    scenes.registerScene("Next", [] { Object::create("NextRoot"); });
    first = Object::create(StaticGameVariablesController::kObjectName)->addComponent<StaticGameVariablesController>();
    // Added while the first is registered, so it must not take over: Instance() is checked right
    // after this, before any frame has run.
    Object::create("Duplicate")->addComponent<StaticGameVariablesController>();
    EXPECT_EQ(StaticGameVariablesController::Instance(), first);
    EXPECT_EQ(first->emojiPerPack, 10);
    EXPECT_EQ(first->packsCount, 6);
    scenes.loadScene("Next");
  });
  // The scene change and the removal of the duplicate are checked after this frame, not directly
  // after the calls that ask for them.
  world.frame();
  EXPECT_EQ(world.find("Duplicate"), nullptr);
  EXPECT_NE(world.find(StaticGameVariablesController::kObjectName), nullptr);
  world.on(0, [&] { EXPECT_EQ(StaticGameVariablesController::Instance(), first); });
}

}  // namespace
}  // namespace ludo
