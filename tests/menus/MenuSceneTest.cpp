// The main menu as a player meets it: built by its scene builder on a test
// device, poked through clicks, typing, the keyboard walk and the back key.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "core/MyPlayerData.h"
#include "engine/Audio.h"
#include "engine/Device.h"
#include "engine/Input.h"
#include "engine/InputField.h"
#include "engine/Object.h"
#include "engine/Pixels.h"
#include "engine/Renderer.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "menus/InitMenuScript.h"
#include "menus/SettingsWindowController.h"
#include "menus/ShopCards.h"
#include "platform/device/RecordingShareSheet.h"
#include "platform/device/RecordingUrlOpener.h"
#include "platform/services/Services.h"
#include "scenes/KeyFocus.h"
#include "scenes/MenuSceneBuilder.h"
#include "tests/support/World.h"

namespace ludo {
namespace {

// Drives the built menu scene through taps, typed text and keys, and checks what it shows, stores
// and hands to the platform. Each test gets its own world with storage in a temporary directory.
// SetUp replaces the link opener and share sheet with recorders, seeds a player, loads the scene
// and runs it for half a second. From there a test acts by widget path, runs the frames an
// animation needs, and reads labels, preferences, credentials or the session in GameManager. The
// price formatting test at the end needs none of this and stands alone.
class MenuScene : public ::testing::Test {
 protected:
  void SetUp() override {
    world.on(0, [&] {
      // The recorders go in before the scene loads, so share and rate taps end up in lists that a
      // test can read. The device's services own them; the fixture keeps plain pointers, valid as
      // long as the world is.
      links = &device().services().urlOpener.emplace<platform::RecordingUrlOpener>();
      shares = &device().services().shareSheet.emplace<platform::RecordingShareSheet>();
      GameManager::Instance().nameMy = "Asha";
      // This code has two uses later: the share text has to contain it, and logging out has to
      // erase it.
      device().prefs().setString("RefferalCode", "ABC123");
      // An empty scene is enough here: logging out needs a registered LoginSplash to land on, and
      // only the active scene's name is checked.
      device().scenes().registerScene("LoginSplash", [] {});
      scenes::MenuSceneBuilder::registerOn(device());
      device().scenes().loadScene("MenuScene");
    });
    world.run(0.5);
  }
  engine::Device& device() { return world.device(); }
  // A path that finds nothing counts as not shown, and so does a widget that is itself active
  // under a hidden parent.
  bool shown(const char* path) {
    engine::Object* o = world.find(path);
    return o && o->activeInHierarchy();
  }
  // Unlike shown, this has no null check: the path must exist and its object must carry a Text,
  // otherwise the test crashes instead of failing.
  std::string text(const char* path) { return world.find(path)->getComponent<engine::Text>()->text; }

  test::World world{test::WorldOptions{.storage = test::Storage::TempDir}};
  platform::RecordingUrlOpener* links = nullptr;
  platform::RecordingShareSheet* shares = nullptr;
};

TEST_F(MenuScene, ShowsThePlayerAndFollowsTheStoredBalanceEveryFrame) {
  EXPECT_EQ(text("Canvas/TopBar/PlayerName"), "Asha");
  // The balance is stored as a string, while the session holds a number. One frame must be enough
  // to carry "250" to both the label and coinsCount.
  device().prefs().setString("CoinUpdate", "250");
  world.frame();
  EXPECT_EQ(text("Canvas/TopBar/Coins/CoinsText"), "250");
  world.on(0, [] { EXPECT_EQ(GameManager::Instance().coinsCount, 250); });
}

TEST_F(MenuScene, TheBackKeyClosesTheTopWindowFirstAndThenTogglesTheExitMenu) {
  ASSERT_TRUE(world.click("Canvas/TopBar/SettingsButton"));
  world.run(0.3);
  EXPECT_TRUE(shown("Canvas/settingsPanel"));
  world.pressBack();
  world.run(0.3);  // the window shrinks away, then hides
  EXPECT_FALSE(shown("Canvas/settingsPanel"));
  // The first back press may only close the settings window. If the same press also reached the
  // exit menu, this check would catch it.
  EXPECT_FALSE(shown("Canvas/ExitMenu"));
  world.pressBack();
  world.run(0.3);
  EXPECT_TRUE(shown("Canvas/ExitMenu"));
  ASSERT_TRUE(world.click("Canvas/ExitMenu/Panel/YesButton"));
  // The quit is only a request flag on the device, so the test process carries on and can read it.
  EXPECT_TRUE(device().quitRequested());
}

// The menu by keys alone: Tab and Shift+Tab walk the widgets a tap could
// reach, the arrows go the way they point, Return and Space press, a window
// takes the walk to its own widgets, Return in a field submits its dialog and
// Escape backs out; the ring sits on the selection, drawn, and a tap hides
// it. With LUDO_SCREENSHOT_DIR set the ring's picture is written there.
TEST_F(MenuScene, KeysWalkTheMenuAndItsWindowsWithTheRingOnTheSelection) {
  using engine::Key;
  engine::Input& input = device().input();
  auto* focus = world.find("Canvas")->getComponent<scenes::KeyFocus>();
  // Gives the selected widget's object, or null when nothing is selected, so that it can be
  // compared directly with what world.find returns.
  const auto selected = [&]() -> engine::Object* {
    engine::Selectable* s = input.selected();
    return s ? &s->gameObject() : nullptr;
  };
  // Checks before each press, so a widget already selected costs no Tab. The limit of 60 presses
  // makes an unreachable widget fail the assertion instead of looping forever.
  const auto tabTo = [&](const char* path) {
    for (int i = 0; i < 60 && selected() != world.find(path); ++i) world.pressKey(Key::Tab);
    return selected() == world.find(path);
  };
  // Every widget the walk reaches lies in `window`.
  const auto onlyIn = [&](const char* window) {
    for (engine::Selectable* s : focus->walkable()) {
      bool inside = false;
      // Climbs from the widget itself through all its parents; meeting the window anywhere on the
      // way up counts as inside.
      for (const engine::Object* o = &s->gameObject(); o; o = o->parent()) inside = inside || o == world.find(window);
      if (!inside) return false;
    }
    // An empty walk is a failure too; otherwise a window in which no widget can be reached would
    // pass without a single check.
    return !focus->walkable().empty();
  };

  EXPECT_FALSE(focus->ring()->activeSelf());
  world.pressKey(Key::Tab);
  EXPECT_EQ(input.selected(), focus->walkable().front());  // the first in drawing order
  EXPECT_TRUE(focus->ring()->activeInHierarchy());
  EXPECT_EQ(focus->ring()->position(), selected()->position());
  // The ring has to surround the widget, so its top edge must be wider than the widget itself.
  EXPECT_GT(focus->ring()->findChild("Top")->size().x, selected()->size().x);
  // The first widget is selected here. With ten widgets the two presses would go from index 0
  // round to 9 and then to 8, which is size minus 2.
  world.pressKey(Key::BackTab);
  world.pressKey(Key::BackTab);
  EXPECT_EQ(input.selected(), focus->walkable()[focus->walkable().size() - 2]);  // round to the end and back one

  ASSERT_TRUE(tabTo("Canvas/menuCanvas/PlayOnlineButton"));
  struct Arrow {
    Key key;
    const char* lands;
  };
  // The steps form one path: each arrow starts where the last one landed, so their order matters.
  // The path ends on PlayComputerButton, which is the button that Return presses further down.
  for (const Arrow a :
       {Arrow{Key::Down, "Canvas/menuCanvas/PlayComputerButton"},
        Arrow{Key::Down, "Canvas/menuCanvas/PassAndPlayButton"}, Arrow{Key::Down, "Canvas/menuCanvas/QuickStartButton"},
        Arrow{Key::Right, "Canvas/menuCanvas/TablesButton"}, Arrow{Key::Left, "Canvas/menuCanvas/QuickStartButton"},
        Arrow{Key::Up, "Canvas/menuCanvas/PassAndPlayButton"},
        Arrow{Key::Up, "Canvas/menuCanvas/PlayComputerButton"}}) {
    world.pressKey(a.key);
    EXPECT_EQ(selected(), world.find(a.lands)) << a.lands;
    EXPECT_EQ(focus->ring()->position(), selected()->position());
  }

  // Drawn: the ring's top edge is white over the dark menu, just above the button.
  device().setRenderer(engine::Renderer::createSoftware(device().log()));
  // A frame has to run after the renderer is set, so that there is a drawn picture to capture.
  world.frame();
  const engine::Pixels picture = device().renderer()->capture();
  const engine::Vec2 edge = focus->ring()->findChild("Top")->position();
  EXPECT_EQ(picture.at(static_cast<int>(edge.x), static_cast<int>(edge.y)),
            (engine::Pixels::Rgba8{255, 255, 255, 255}));
  // Screen y grows downwards, so "above" means a smaller y. For a button centred at 400 and 80
  // high, the top is 400 - 40 = 360, and the ring's edge must lie below that value.
  EXPECT_LT(edge.y, selected()->position().y - selected()->size().y / 2);
  if (const char* folder = std::getenv("LUDO_SCREENSHOT_DIR")) {
    EXPECT_TRUE(device().renderer()->saveScreenshot(std::filesystem::path(folder) / "menu-keyboard.png"));
  }
  device().setRenderer(nullptr);  // the rest needs no pictures

  // Return presses; the window over the menu has the walk to itself.
  world.pressKey(Key::Return);
  world.run(0.4);
  EXPECT_TRUE(shown("Canvas/LocalAndOfflinePage"));
  // Opening a window drops the selection made in the menu, so the next Tab starts afresh among the
  // window's own widgets.
  EXPECT_EQ(selected(), nullptr);
  EXPECT_FALSE(focus->ring()->activeSelf());
  EXPECT_TRUE(onlyIn("Canvas/LocalAndOfflinePage"));
  ASSERT_TRUE(tabTo("Canvas/LocalAndOfflinePage/Panel/Opponents3"));
  world.pressKey(Key::Space);
  EXPECT_TRUE(world.find("Canvas/LocalAndOfflinePage/Panel/Opponents3")->getComponent<engine::Toggle>()->isOn());
  world.pressBack();
  world.run(0.4);
  EXPECT_FALSE(shown("Canvas/LocalAndOfflinePage"));
  world.pressBack();
  world.run(0.4);
  EXPECT_TRUE(shown("Canvas/ExitMenu"));
  EXPECT_TRUE(onlyIn("Canvas/ExitMenu"));
  ASSERT_TRUE(tabTo("Canvas/ExitMenu/Panel/NoButton"));
  world.pressKey(Key::Return);
  world.run(0.4);
  EXPECT_FALSE(shown("Canvas/ExitMenu"));

  // A field takes the typing once selected; Return there submits its dialog.
  ASSERT_TRUE(tabTo("Canvas/Links/RenameButton"));
  world.pressKey(Key::Space);
  world.run(0.4);
  ASSERT_TRUE(tabTo("Canvas/changeDialog/Panel/inputNewName"));
  auto* field = world.find("Canvas/changeDialog/Panel/inputNewName")->getComponent<engine::InputField>();
  // Reaching a field with Tab also gives it the typing focus; no tap or Return is needed first.
  EXPECT_EQ(input.focused(), field);
  // Four presses erase up to four characters, the length of "Asha", so that Return submits a name
  // the dialog finds too short.
  for (int i = 0; i < 4; ++i) world.pressKey(Key::Backspace);
  world.pressKey(Key::Return);
  EXPECT_TRUE(shown("Canvas/changeDialog/Panel/tooShortText"));

  // A tap hides the ring; Tab goes on from the field the tap focused.
  ASSERT_TRUE(world.click("Canvas/changeDialog/Panel/inputNewName"));
  EXPECT_EQ(selected(), nullptr);
  EXPECT_FALSE(focus->ring()->activeSelf());
  world.pressKey(Key::Tab);
  EXPECT_EQ(selected(), world.find("Canvas/changeDialog/Panel/OkButton"));
}

TEST_F(MenuScene, SoundVibrationAndSettingsSwitchesStoreTheirPreference) {
  ASSERT_TRUE(world.click("Canvas/TopBar/SoundButton"));
  EXPECT_EQ(device().prefs().getInt("Muted"), 1);
  EXPECT_FLOAT_EQ(device().audio().masterVolume(), 0.0f);
  EXPECT_TRUE(shown("Canvas/TopBar/SoundButton/Off"));
  ASSERT_TRUE(world.click("Canvas/TopBar/VibrateButton"));
  // A stored 1 means vibration is off, despite the key's name: the settings switch below reads
  // this same value and must show off.
  EXPECT_EQ(device().prefs().getInt("EnableVibrations"), 1);

  ASSERT_TRUE(world.click("Canvas/TopBar/SettingsButton"));
  world.run(0.3);
  // Opening the window stored nothing; the vibration switch shows the stored "off".
  EXPECT_FALSE(world.find("Canvas/settingsPanel/Panel/Vibrations/Switch")->getComponent<engine::Toggle>()->isOn());
  // Asking whether the key exists also catches a default value written while the window sets up
  // its switches, which reading the number could miss.
  EXPECT_FALSE(device().prefs().hasKey("EnableNotifications"));
  ASSERT_TRUE(world.click("Canvas/settingsPanel/Panel/Notifications/Switch"));
  EXPECT_EQ(device().prefs().getInt("EnableNotifications"), 1);
  EXPECT_TRUE(world.logContains("Clear notifications!"));
  ASSERT_TRUE(world.click("Canvas/settingsPanel/Panel/ColourSymbols/Switch"));
  EXPECT_EQ(device().prefs().getInt(SettingsWindowController::ColourSymbolsKey), 1);
}

// Both name fields of the menu, the rename dialog and the profile editor, typed badly.
TEST_F(MenuScene, BadNamesGetTheirMessageAndChangeNothingStored) {
  struct NameField {
    std::vector<std::string> open;  // the taps that show it
    std::string field, ok, message;
  };
  // The taps run in order: the rename dialog opens with one, while the profile editor is reached
  // through the player info window and needs two.
  const NameField fields[] = {
      {{"Canvas/Links/RenameButton"},
       "Canvas/changeDialog/Panel/inputNewName",
       "Canvas/changeDialog/Panel/OkButton",
       "Canvas/changeDialog/Panel/tooShortText"},
      {{"Canvas/TopBar/Avatar", "Canvas/PlayerInfoWindow/Panel/EditProfileButton"},
       "Canvas/profilePanel/Panel/Editor/Name",
       "Canvas/profilePanel/Panel/Editor/SaveButton",
       "Canvas/profilePanel/Panel/Editor/Message"},
  };
  struct Bad {
    std::string typed, message;
  };
  // The cases fail at two stages. Bytes the field drops leave it empty, and blanks alone are
  // refused as too short. The characters in the last two cases survive the field and must be
  // refused on submitting; "Asha" before them is long enough, so only the extra character can be
  // at fault.
  const Bad bad[] = {
      {"", "Name is too short"},
      {"   ", "Name is too short"},
      {"\xff\xfe", "Name is too short"},      // not UTF-8: the field drops the bytes
      {"\x01\x02\x03", "Name is too short"},  // control characters below a space are dropped too
      {"Asha\x7f", "Name has characters that can't be used"},
      {"Asha\xc2\x85", "Name has characters that can't be used"},  // a C1 control
  };
  for (const NameField& f : fields) {
    SCOPED_TRACE(f.field);
    for (const std::string& tap : f.open) {
      ASSERT_TRUE(world.click(tap)) << tap;
      world.run(0.4);
    }
    auto* input = world.find(f.field)->getComponent<engine::InputField>();
    // The field itself keeps 24 characters and drops control characters below a space.
    input->setText("");
    world.type("tab\there and a name much longer than that", f.field);
    // The tab is dropped before the cut: "tabhere and a name much" is 23 characters, and the space
    // after it is the 24th and last one kept.
    EXPECT_EQ(input->text(), "tabhere and a name much ");
    for (const Bad& b : bad) {
      input->setText("");
      world.type(b.typed, f.field);
      ASSERT_TRUE(world.click(f.ok)) << b.typed;
      world.run(0.3);
      EXPECT_TRUE(shown(f.message.c_str())) << b.typed;
      EXPECT_EQ(text(f.message.c_str()), b.message) << b.typed;
      EXPECT_FALSE(device().prefs().hasKey("GuestPlayerName")) << b.typed;
      EXPECT_EQ(text("Canvas/TopBar/PlayerName"), "Asha") << b.typed;
      EXPECT_EQ(GameManager::Instance().nameMy, "Asha") << b.typed;
      // The player record may not be loaded at all, so it is searched for a name only when it
      // holds data.
      EXPECT_FALSE(GameManager::Instance().myPlayerData.data.has_value() &&
                   GameManager::Instance().myPlayerData.data->contains(MyPlayerData::PlayerName))
          << b.typed;
    }
    world.pressBack();
    world.run(0.6);
  }
  // The good name comes after all the bad ones, because the loop relies on GuestPlayerName never
  // having been stored.
  ASSERT_TRUE(world.click("Canvas/Links/RenameButton"));
  world.run(0.3);
  world.find("Canvas/changeDialog/Panel/inputNewName")->getComponent<engine::InputField>()->setText("Ravi");
  world.pressKey(engine::Key::Return);
  world.run(0.3);
  EXPECT_FALSE(shown("Canvas/changeDialog"));
  EXPECT_EQ(device().prefs().getString("GuestPlayerName"), "Ravi");
  EXPECT_EQ(text("Canvas/TopBar/PlayerName"), "Ravi");
}

TEST_F(MenuScene, ShareAndRateGoThroughThePlatformAndLogOutForgetsEverything) {
  ASSERT_TRUE(world.click("Canvas/Links/ShareButton"));
  ASSERT_EQ(shares->shares.size(), 1u);
  EXPECT_EQ(shares->shares[0].subject, "Game Link");
  // The code follows the words directly, with no space between them, and the search matches the
  // text exactly as it is sent.
  EXPECT_NE(shares->shares[0].text.find("  Join my game by my refferal codeABC123"), std::string::npos);
  ASSERT_TRUE(world.click("Canvas/Links/RateButton"));
  ASSERT_EQ(links->opened.size(), 1u);
  EXPECT_NE(links->opened[0].find("com.tallyboard.ludo"), std::string::npos);
  EXPECT_EQ(device().prefs().getInt("GameRated"), 1);

  // The write itself is asserted, because after a failed one the later check that "Auth" is gone
  // would prove nothing. Credentials are kept apart from preferences, so logging out has to clear
  // both.
  ASSERT_EQ(device().credentials().set("Auth", "Bearer t"), engine::StoreResult::Stored);
  ASSERT_TRUE(world.click("Canvas/Links/LogOutButton"));
  world.run(0.3);
  ASSERT_TRUE(world.click("Canvas/LogoutMenu/Panel/YesButton"));
  world.frame();
  EXPECT_EQ(device().scenes().activeScene(), "LoginSplash");
  EXPECT_FALSE(device().prefs().hasKey("RefferalCode"));
  EXPECT_FALSE(device().prefs().hasKey("GameRated"));
  EXPECT_FALSE(device().credentials().has("Auth"));
  world.on(0, [] { EXPECT_EQ(GameManager::Instance().nameMy, ""); });
}

TEST(ShopPrices, GroupDigitsByThreeWithASpace) {
  EXPECT_EQ(shopPriceText(500), "500");
  EXPECT_EQ(shopPriceText(1500), "1 500");
  EXPECT_EQ(shopPriceText(2750), "2 750");
  EXPECT_EQ(shopPriceText(5), "05");  // at least two digits
  // Groups are counted from the right, so the leading group may be shorter than three digits:
  // 1234567 splits into 1, 234 and 567.
  EXPECT_EQ(shopPriceText(1234567), "1 234 567");
}

TEST_F(MenuScene, APackCostingTheWholeBalanceIsBoughtAndADearerOneShowsTheNoCoinsDialog) {
  world.on(0, [] {
    platform::UserDataRecords records;
    records[MyPlayerData::CoinsKey].Value = "500";
    records[MyPlayerData::ChatsKey].Value = "";
    // Assigning the whole record replaces whatever was there, so the shop opens on a balance of
    // exactly 500.
    GameManager::Instance().myPlayerData.data = records;
  });
  ASSERT_TRUE(world.click("Canvas/menuCanvas/ShopButton"));
  world.run(0.5);
  engine::Object* list = world.find("Canvas/storeCanvas/Panel/ChatsPage/List");
  // The helpers below index the cards without a check, so the count is asserted before they are
  // used.
  ASSERT_EQ(list->childCount(), 6u);
  auto price = [&](size_t card) { return list->child(card)->findChild("Price")->getComponent<engine::Text>()->text; };
  EXPECT_EQ(price(0), "500");
  EXPECT_EQ(price(2), "1 500");
  // Returns the button's label one frame after the click, which tells the outcome: it stays "BUY"
  // when the purchase is refused and turns to "Owned" when it goes through.
  auto buy = [&](size_t card) {
    engine::Input& input = device().input();
    input.click(list->child(card)->findChild("BuyButton")->position());
    world.frame();
    return list->child(card)->findChild("BuyButton/Text")->getComponent<engine::Text>()->text;
  };
  EXPECT_EQ(buy(1), "BUY");  // 1 000 coins: too dear
  world.run(0.3);
  EXPECT_TRUE(shown("Canvas/dialog"));
  // A refused purchase must leave the balance whole, and the next purchase depends on it.
  world.on(0, [] { EXPECT_EQ(GameManager::Instance().myPlayerData.GetCoins(), 500); });
  // The buy helper clicks a screen position, so the dialog is closed before the next card is
  // tried.
  world.pressBack();
  world.run(0.3);
  // The boundary case: a price of 500 against a balance of 500 is accepted and leaves 500 - 500 =
  // 0.
  EXPECT_EQ(buy(0), "Owned");  // exactly the balance
  world.on(0, [] {
    const MyPlayerData& record = GameManager::Instance().myPlayerData;
    EXPECT_EQ(record.GetCoins(), 0);
    EXPECT_TRUE(MyPlayerData::OwnsItem(record.GetChats(), 0));
  });
}

}  // namespace
}  // namespace ludo
