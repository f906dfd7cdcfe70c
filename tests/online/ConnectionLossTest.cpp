// The connection-loss dialog of the whole run: the once-a-second watch and
// what it shows where, the retry and offline controls, the back key's quit
// confirmation, the dialog put away when a match loses its room; and the
// waiting screens' countdown.
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "engine/Button.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "match/GameGUIController.h"
#include "online/ConnectionLostController.h"
#include "online/LodingWaitingTimer.h"
#include "online/PlayFabManager.h"
#include "platform/device/RecordingConnectivity.h"
#include "platform/services/Services.h"
#include "scenes/ConnectionLostDialog.h"
#include "scenes/GameSceneBuilder.h"
#include "tests/match/flow/FakeRoomClient.h"
#include "tests/support/World.h"

namespace ludo {
namespace {

using engine::Object;

// One device with a switchable network, an empty scene of each name the
// dialog cares about, and the run's dialog.
struct DialogWorld {
  test::World world;
  // Borrowed pointers: the device's services hold the network and the engine holds the dialog.
  // Both are filled in by the constructor through world.on, so they are null until it has run.
  platform::RecordingConnectivity* network = nullptr;
  ConnectionLostController* dialog = nullptr;

  explicit DialogWorld(bool connected, const char* scene = "MenuScene") {
    world.on(0, [&] {
      auto& device = engine::Device::current();
      network = &device.services().connectivity.emplace<platform::RecordingConnectivity>();
      network->connected = connected;
      // Scene names must be registered before loadScene asks for one. These two get empty
      // builders, which keeps their own screens out of the checks, while GameScene gets its real
      // builder from registerOn.
      for (const char* name : {"LoginSplash", "MenuScene"}) device.scenes().registerScene(name, [] {});
      scenes::GameSceneBuilder::registerOn(device);
      device.scenes().loadScene(scene);
    });
    world.frame();
    // The address is kept for the whole test, across later scene loads. That works because the
    // dialog outlives a scene change, which the first test below checks.
    world.on(0, [&] { dialog = &scenes::ensureConnectionLostDialog(); });
  }
  // Looks at the whole hierarchy, so it is also false when the panel is switched on under a hidden
  // canvas. Tests that care about the panel's own switch read activeSelf instead.
  bool retryShown() const { return dialog->RetryPanel->activeInHierarchy(); }
  void load(const char* scene) {
    world.on(0, [&] { engine::Device::current().scenes().loadScene(scene); });
    world.frame();
  }
};

TEST(ConnectionLostWatch, StartingWithoutANetworkShowsTheRetryDialogAtOnce) {
  DialogWorld w(false);
  w.world.frame();
  EXPECT_TRUE(w.retryShown());
  EXPECT_TRUE(w.dialog->Connnect);
  // The dialog lives for the run: a second one is not made, a stray copy goes.
  w.world.on(0, [&] {
    EXPECT_EQ(&scenes::ensureConnectionLostDialog(), w.dialog);
    Object::create("Copy")->addComponent<ConnectionLostController>();
  });
  // The copy is looked for only after a full frame, since it may still be there in the block that
  // created it.
  w.world.frame();
  EXPECT_EQ(w.world.find("Copy"), nullptr);
  w.load("GameScene");
  EXPECT_EQ(w.world.find("ConnectionLost"), &w.dialog->gameObject()) << "kept across scenes";
}

TEST(ConnectionLostWatch, ShowsTheDialogWithinASecondOfLosingTheNetworkAndKeepsItUntilRetry) {
  DialogWorld w(true);
  // One and a half seconds hold at least one check with the network up, so the hidden panel is the
  // watch's answer and not a watch that never ran. The loss then falls between two checks, and the
  // next second must contain one.
  w.world.run(1.5);
  EXPECT_FALSE(w.retryShown());
  w.network->connected = false;
  w.world.run(1.0);
  EXPECT_TRUE(w.retryShown());
  w.network->connected = true;
  w.world.run(2.0);
  EXPECT_TRUE(w.retryShown()) << "outside the login it waits for the player";
  // The flag and the panel part ways here: the flag drops once the network is back, while the
  // panel stays until the button is clicked.
  EXPECT_FALSE(w.dialog->Connnect);
  ASSERT_TRUE(w.world.click("ConnectionLost/RetryPanel/Panel/RetryButton"));
  EXPECT_FALSE(w.retryShown());
}

TEST(ConnectionLostWatch, AtTheLoginTheDialogGoesWhenTheNetworkReturnsUnlessThePlayerIsSignedIn) {
  for (const bool signedIn : {false, true}) {
    SCOPED_TRACE(signedIn ? "signed in" : "not signed in");
    // A fresh world for each pass, so nothing carries over; the PlayFabId set below is the only
    // difference between the two.
    DialogWorld w(false, "LoginSplash");
    w.world.on(0, [&] {
      Object::create("PlayFabManager")->addComponent<PlayFabManager>()->PlayFabId = signedIn ? "A1B2" : "";
    });
    w.world.run(1.0);
    ASSERT_TRUE(w.retryShown());
    w.network->connected = true;
    w.world.run(1.0);
    // After the network returns, the expected visibility equals signedIn: still shown for a
    // signed-in player, gone for the other.
    EXPECT_EQ(w.retryShown(), signedIn);
  }
}

TEST(ConnectionLostWatch, TheOfflineChoiceStartsAMatchAgainstBotsWhichTheDialogThenLeavesAlone) {
  DialogWorld w(false);
  w.world.frame();
  ASSERT_TRUE(w.world.click("ConnectionLost/RetryPanel/Panel/OfflineButton"));
  ASSERT_TRUE(w.dialog->OfflineMenu->activeInHierarchy());
  ASSERT_TRUE(w.world.click("ConnectionLost/OfflineMenu/Panel/Bots2"));
  w.world.run(1.0);
  w.world.on(0, [&] {
    auto& session = GameManager::Instance();
    EXPECT_EQ(engine::Device::current().scenes().activeScene(), "GameScene");
    EXPECT_TRUE(session.offlineMode);
    // Counts bots only, so choosing Bots2 gives 2 here and 3 entries in playerObjects below.
    EXPECT_EQ(GameGUIController::offlinePlayer(), 2);
    EXPECT_EQ(session.botDiceValues.size(), 100u);
    EXPECT_EQ(session.playerObjects.size(), 3u) << "the player and two bots";
  });
  // The canvas itself is off, not just the retry panel. Showing the dialog again later therefore
  // takes both switches.
  EXPECT_FALSE(w.dialog->canvas->activeSelf());
  // Nor does the match's own watch cover the board: an offline match needs no network.
  w.world.run(3.0);
  const Object* waiting = w.world.find("Canvas/WaitingCanvas");
  // The wait screen has to exist for its being hidden to mean anything, and the next line
  // dereferences it.
  ASSERT_NE(waiting, nullptr);
  EXPECT_FALSE(waiting->activeInHierarchy()) << "the board is playable without a network";
  // Still no network: in an offline match the dialog stays hidden, every second and every frame.
  w.world.on(0, [&] { w.dialog->showDialog(); });
  w.world.frame();
  // With the canvas already off, activeInHierarchy would be false whatever showDialog did. Reading
  // activeSelf proves that the panel itself was not switched on.
  EXPECT_FALSE(w.dialog->RetryPanel->activeSelf());
  w.world.run(2.0);
  EXPECT_FALSE(w.dialog->RetryPanel->activeSelf());
  // A later loss elsewhere brings back the whole dialog, screen included.
  w.world.on(0, [&] { GameManager::Instance().offlineMode = false; });
  w.load("MenuScene");
  w.world.run(1.0);
  EXPECT_TRUE(w.retryShown());
}

TEST(ConnectionLostBackKey, HidesTheOfflineOfferFirstThenTogglesTheQuitConfirmation) {
  DialogWorld w(false);
  w.world.frame();
  // The offer is opened directly, without its button, so the first back press has something to
  // close. That press must stop there, and only the second one may open the quit question.
  w.world.on(0, [&] { w.dialog->OfflineMenu->setActive(true); });
  w.world.pressBack();
  EXPECT_FALSE(w.dialog->OfflineMenu->activeSelf());
  EXPECT_FALSE(w.dialog->ExitMenu->activeSelf());
  w.world.pressBack();
  EXPECT_TRUE(w.dialog->ExitMenu->activeInHierarchy());
  ASSERT_TRUE(w.world.click("ConnectionLost/ExitMenu/Panel/NoButton"));
  EXPECT_FALSE(w.dialog->ExitMenu->activeSelf());
  // The No button closed the question, so a third press has to bring it back before Yes can be
  // clicked.
  w.world.pressBack();
  ASSERT_TRUE(w.world.click("ConnectionLost/ExitMenu/Panel/YesButton"));
  EXPECT_TRUE(w.world.device().quitRequested());
}

TEST(ConnectionLostInMatch, ALostRoomInTheMatchPutsTheRetryDialogAwayAndMarksTheRejoin) {
  DialogWorld w(true);
  PlayFabManager* manager = nullptr;
  // Created before the scene change and used after it, so the test relies on the manager surviving
  // the load.
  w.world.on(0, [&] { manager = Object::create("PlayFabManager")->addComponent<PlayFabManager>(); });
  w.load("GameScene");
  w.world.on(0, [&] {
    // The network is up, so the watch has no reason to raise the dialog and the test does it by
    // hand. No frame is run before the final check, which makes the hiding the work of
    // onDisconnected itself.
    w.dialog->showDialog();
    manager->onDisconnected(protocol::DisconnectCause::ConnectionLost);
    EXPECT_TRUE(GameManager::Instance().Rejoin);
  });
  EXPECT_FALSE(w.dialog->RetryPanel->activeSelf());
}

TEST(ConnectionLostInMatch, JoinPreviousRoomRejoinsTheMatchsRoomWhenThereIsOne) {
  DialogWorld w(true);
  auto& room = test::FakeRoomClient::installOn(w.world.device());
  w.world.on(0, [&] { w.dialog->JoinPreviousRoom(); });
  // The fake counts rejoin calls. This first call must leave the count at zero, so that the single
  // entry expected in the list at the end can only come from the second call.
  EXPECT_EQ(room.rejoins, 0) << "no match room: nothing to rejoin";
  w.world.on(0, [&] {
    // RoomName() hands out a reference, and assigning to it is what gives the device a match room
    // to return to.
    GameGUIController::RoomName() = "9f3a";
    w.dialog->JoinPreviousRoom();
  });
  EXPECT_EQ(room.rejoinedRooms, std::vector<std::string>{"9f3a"});
}

TEST(LodingWaitingTimer, CountsDownFromThirtyThenStartsAgainAtFortyWithTheBackButtonRevealed) {
  test::World world;
  LodingWaitingTimer* timer = nullptr;
  Object* back = nullptr;
  world.on(0, [&] {
    Object* screen = Object::create("Waiting");
    back = Object::create("Back", screen);
    // The button starts both hidden and not clickable, so the two checks at the end show that the
    // timer changed each of them.
    back->addComponent<engine::Button>()->setInteractable(false);
    back->setActive(false);
    timer = screen->addComponent<LodingWaitingTimer>();
    // The timer's references are wired by hand and must be in place before Reset starts the
    // countdown.
    timer->m_text = Object::create("Count", screen)->addComponent<engine::Text>();
    timer->backBtn = back;
    timer->Reset();
  });
  world.frame();
  // The first reading is taken before any full second has passed and must be 30. With one more per
  // second the list ends up with 31 entries.
  std::vector<std::string> shown{timer->m_text->text};
  for (int second = 0; second < 30; ++second) {
    world.run(1.0);
    shown.push_back(timer->m_text->text);
    // The last pass is left out because the button appears in that very second, when the count
    // starts again.
    if (second < 29) { EXPECT_FALSE(back->activeSelf()) << second; }
  }
  std::vector<std::string> expected;
  for (int s = 30; s >= 1; --s) expected.push_back(std::to_string(s));
  // After 29 seconds the text is 1, and after 30 it is 40: zero is never among the readings.
  expected.push_back("40");
  EXPECT_EQ(shown, expected);
  EXPECT_TRUE(back->activeSelf());
  EXPECT_TRUE(back->getComponent<engine::Button>()->interactable());
  EXPECT_FALSE(timer->hasResults);
}

}  // namespace
}  // namespace ludo
