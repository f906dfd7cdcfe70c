// Three matches in a row started from the menu's buttons — against the
// computer, pass-and-play, against the computer again — each played to its
// end by the autoplayer and left through the result window: every one starts
// from a clean session (names, pawns, clocks, places), whatever the one before
// left behind (the test leaves a stale roster entry and a grown name list
// between matches). And a match against the computer on a device without
// network is left back to the menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/Autoplayer.h"
#include "core/GameManager.h"
#include "engine/Device.h"
#include "engine/Image.h"
#include "engine/Object.h"
#include "match/GameGUIController.h"
#include "match/LudoPawnController.h"
#include "match/PlayerObject.h"
#include "match/UpdatePlayerTimer.h"
#include "platform/device/RecordingConnectivity.h"
#include "platform/services/Services.h"
#include "scenes/GameSceneBuilder.h"
#include "scenes/GameSceneLayout.h"
#include "scenes/MenuSceneBuilder.h"
#include "tests/support/World.h"

namespace ludo {
namespace {

struct Start {
  const char* button;  // the menu's way into the setup
  int opponents;
  const char* startButton;
};

TEST(MatchesInARow, EachMatchFromTheMenuStartsClean) {
  test::World world;
  engine::Device& device = world.device();
  world.on(0, [&] {
    GameManager::Instance().nameMy = "Asha";
    scenes::MenuSceneBuilder::registerOn(device);
    scenes::GameSceneBuilder::registerOn(device, [](scenes::GameSceneLayout& layout) {
      layout.root->addComponent<Autoplayer>(Autoplayer::Mode::Autoplay, layout.finishLeaveButton);
    });
    device.scenes().loadScene("MenuScene");
  });
  world.run(0.5);
  const Start starts[] = {{"Canvas/menuCanvas/PlayComputerButton", 3, "OfflineButton"},
                          {"Canvas/menuCanvas/PassAndPlayButton", 2, "LocalButton"},
                          {"Canvas/menuCanvas/PlayComputerButton", 1, "OfflineButton"}};
  for (const Start& start : starts) {
    SCOPED_TRACE(start.startButton + std::to_string(start.opponents));
    ASSERT_EQ(device.scenes().activeScene(), "MenuScene");
    ASSERT_TRUE(world.click(start.button));
    world.run(0.3);
    const std::string page = "Canvas/LocalAndOfflinePage/Panel/";
    ASSERT_TRUE(world.click(page + "Opponents" + std::to_string(start.opponents)));
    ASSERT_TRUE(world.click(page + start.startButton));
    world.runFrames(3);
    ASSERT_EQ(device.scenes().activeScene(), "GameScene");

    world.on(0, [&] {
      const GameManager& session = GameManager::Instance();
      ASSERT_EQ(session.playerObjects.size(), static_cast<size_t>(start.opponents + 1));
      std::set<std::string> names, ids;
      for (const auto& seat : session.playerObjects) {
        EXPECT_FALSE(seat->name.empty());
        names.insert(seat->name);
        ids.insert(seat->id);
        for (engine::Object* pawn : seat->pawns)
          EXPECT_EQ(pawn->getComponent<LudoPawnController>()->currentPosition, -1);
        // Its clock: not held, its warning not used up, its ring (nearly) full.
        auto* clock = seat->timer ? seat->timer->getComponent<UpdatePlayerTimer>() : nullptr;
        ASSERT_NE(clock, nullptr) << seat->name;
        EXPECT_FALSE(clock->paused) << seat->name;
        EXPECT_FALSE(clock->timeSoundsStarted) << seat->name;
        if (clock->timer != nullptr) { EXPECT_GT(clock->timer->fillAmount(), 0.9f) << seat->name; }
      }
      EXPECT_EQ(names.size(), session.playerObjects.size());
      EXPECT_EQ(ids.size(), session.playerObjects.size());
      EXPECT_EQ(names.count("Asha"), 1u);
      EXPECT_EQ(names.count("Stale"), 0u);
      auto* gui =
          engine::Object::find("Canvas")->getComponentInChildren<GameGUIController>(engine::Search::IncludeInactive);
      ASSERT_NE(gui, nullptr);
      EXPECT_TRUE(gui->playersFinished.empty());
      EXPECT_EQ(session.LocalMode, std::string(start.startButton) == "LocalButton");
    });
    device.time().setTimeScale(8);
    // Played to its end: the result window opens, then the autoplayer leaves through it.
    ASSERT_TRUE(world.runUntil(
        [&] {
          engine::Object* canvas = world.find("Canvas");
          auto* gui =
              canvas ? canvas->getComponentInChildren<GameGUIController>(engine::Search::IncludeInactive) : nullptr;
          return gui && gui->FinishWindowActive;
        },
        900));
    ASSERT_TRUE(world.runUntil([&] { return device.scenes().activeScene() == "MenuScene"; }, 120));
    device.time().setTimeScale(1);
    world.run(0.3);
    // Whatever a match may leave in the session (a roster entry, a name list
    // grown in place) must not reach the next one.
    world.on(0, [] {
      GameManager& session = GameManager::Instance();
      session.opponentsNames.insert(session.opponentsNames.begin(), "Stale");
      session.opponentsIDs.insert(session.opponentsIDs.begin(), "_BOT9");
      session.playerObjects.push_back(PlayerObject::create("Stale", "_BOT9", nullptr));
    });
  }
}

// An offline match needs no network: without one the board stays in play
// (no waiting overlay), and its back button (by mouse) or the back key opens
// the quit popup; leaving returns to the menu.
TEST(MatchesInARow, WithoutNetworkAnOfflineMatchIsLeftToTheMenu) {
  for (const bool byMouse : {true, false}) {
    SCOPED_TRACE(byMouse ? "mouse" : "back key");
    test::World world;
    engine::Device& device = world.device();
    auto& connectivity = device.services().connectivity.emplace<platform::RecordingConnectivity>();
    connectivity.connected = false;
    world.on(0, [&] {
      scenes::MenuSceneBuilder::registerOn(device);
      scenes::GameSceneBuilder::registerOn(device);
      device.scenes().loadScene("MenuScene");
    });
    world.run(0.5);
    ASSERT_TRUE(world.click("Canvas/menuCanvas/PlayComputerButton"));
    world.run(0.3);
    ASSERT_TRUE(world.click("Canvas/LocalAndOfflinePage/Panel/OfflineButton"));
    world.runFrames(3);
    ASSERT_EQ(device.scenes().activeScene(), "GameScene");
    world.run(2);
    EXPECT_FALSE(world.find("Canvas/WaitingCanvas")->activeSelf()) << "nothing covers the board";
    if (byMouse)
      ASSERT_TRUE(world.click("Canvas/BackButton"));
    else
      world.pressBack();
    world.run(1);
    ASSERT_TRUE(world.click("Canvas/QuitPanel/QuitPopup/YesButton"));
    world.runFrames(3);
    EXPECT_EQ(device.scenes().activeScene(), "MenuScene");
    EXPECT_FALSE(GameManager::Instance().offlineMode);
  }
}

}  // namespace
}  // namespace ludo
