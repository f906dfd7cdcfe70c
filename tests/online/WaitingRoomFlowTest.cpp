// The way into online play from the menu, on real in-process clients (the
// room core behind the in-process host, the account service on SQLite, one
// virtual clock): devices tap through the online setup, meet in the waiting
// room, see each other's names and pictures from their records, and load the
// same match; a private room is created by one and joined by its code by the
// other through the join dialog; a lone cancel leaves the room.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/GameManager.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/Object.h"
#include "engine/Png.h"
#include "engine/Sprite.h"
#include "engine/Text.h"
#include "match/GameGUIController.h"
#include "match/Pause.h"
#include "online/FacebookManager.h"
#include "online/PlayFabManager.h"
#include "platform/device/RecordingShareSheet.h"
#include "platform/http/HttpClient.h"
#include "platform/rooms/RoomClient.h"
#include "room/CurrentRoom.h"
#include "scenes/ArtLibrary.h"
#include "scenes/GameSceneBuilder.h"
#include "scenes/MenuSceneBuilder.h"
#include "server/inprocess/LocalClient.h"
#include "tests/online/InProcessBackend.h"
#include "tests/platform/http/support/LocalCertificate.h"
#include "tests/platform/http/support/TestHttpsServer.h"
#include "tests/support/World.h"

namespace ludo {
namespace {

const std::string kSetup = "Canvas/GameConfigurationScreen/Panel/";
const std::string kScreen = "Canvas/WaitingRoom/MatchPlayers/";
const std::string kDialog = "Canvas/EnterPrivateCodeDialog/Panel/";

class WaitingRoomFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    backend.attach(world);
    const char* names[] = {"Asha", "Ravi"};
    const char* codes[] = {"ASHA2345", "RAVI6789"};
    for (size_t d = 0; d < 2; ++d) {
      backend.connect(d);
      world.on(d, [&] {
        engine::Device& device = engine::Device::current();
        shares[d] = &device.services().shareSheet.emplace<platform::RecordingShareSheet>();
        GameManager::Instance().nameMy = GameManager::Instance().MyPlayerName = names[d];
        device.prefs().setString("RefferalCode", codes[d]);
        device.scenes().registerScene("LoginSplash", [] {});
        scenes::MenuSceneBuilder::registerOn(device);
        scenes::GameSceneBuilder::registerOn(device);
        device.scenes().loadScene("MenuScene");
      });
    }
    world.run(0.5);
  }

  bool shown(const std::string& path, size_t d) {
    engine::Object* o = world.find(path, d);
    return o && o->activeInHierarchy();
  }
  std::string text(const std::string& path, size_t d) {
    return world.find(path, d)->getComponent<engine::Text>()->text;
  }
  bool tap(const std::string& path, size_t d) { return world.click(path, d); }
  // Lets windows pop in before the next tap.
  void settle() {
    backend.runUntil([] { return false; }, 0.4);
  }
  std::string scene(size_t d) { return world.device(d).scenes().activeScene(); }
  bool inRoom(size_t d) {
    bool in = false;
    world.on(d, [&] { in = currentRoom() != nullptr; });
    return in;
  }
  // Signs device `d` in by its device id and then writes `record` over what the sign-in wrote.
  void signInWith(size_t d, const platform::UserDataPairs& record) {
    world.on(d, [] { FacebookManager::onlineManager().Login(); });
    ASSERT_TRUE(backend.runUntil([&] { return world.logContains("User data updated", d); }, 10));
    backend.runUntil([] { return false; }, 0.5);
    world.on(d, [&] { GameManager::Instance().myPlayerData.UpdateUserData(record); });
    backend.runUntil([] { return false; }, 0.5);
  }
  // Opens the online setup and picks a kind of game: "TwoPlayers", "FourPlayers" or "PrivateRoom".
  void openSetup(size_t d, const std::string& kind) {
    ASSERT_TRUE(tap("Canvas/menuCanvas/PlayOnlineButton", d));
    settle();
    ASSERT_TRUE(tap(kSetup + kind, d));
  }

  test::InProcessBackend backend;
  test::World world{test::WorldOptions{.devices = 2, .storage = test::Storage::TempDir}};
  platform::RecordingShareSheet* shares[2] = {};
};

TEST_F(WaitingRoomFlow, TwoPlayersAtAFourSeatTableSeeEachOthersRecordsAndStartAsTwoAfterTheWait) {
  openSetup(0, "FourPlayers");
  ASSERT_TRUE(tap(kSetup + "startbutton", 0));
  // Not yet signed in: the setup signs in and carries on once the lobby is reached.
  EXPECT_TRUE(shown(kSetup + "ConnectingPanel", 0));
  ASSERT_TRUE(backend.runUntil([&] { return inRoom(0); }, 10));
  EXPECT_TRUE(shown(kScreen, 0));
  EXPECT_FALSE(shown(kSetup + "ConnectingPanel", 0));
  for (int slot = 0; slot < 3; ++slot) {
    const std::string place = kScreen + "Slot" + std::to_string(slot);
    EXPECT_TRUE(shown(place + "/Searching", 0)) << slot;
    EXPECT_FALSE(shown(place + "/Opponent", 0)) << slot;
  }
  EXPECT_TRUE(shown(kScreen + "versus1", 0));
  EXPECT_FALSE(shown(kScreen + "RoomID", 0));
  EXPECT_EQ(text(kScreen + "Me/Name", 0), "Asha");
  // The wait's countdown runs on the screen.
  const int count = std::stoi(text(kScreen + "Countdown", 0));
  EXPECT_LE(count, 30);
  backend.runUntil([] { return false; }, 2.0);
  const int later = std::stoi(text(kScreen + "Countdown", 0));
  EXPECT_TRUE(later == count - 1 || later == count - 2) << count << " then " << later;

  // Ravi signs in first and picks a picture, so his record holds avatar 5.
  signInWith(1, {{"AvatarIndex", "5"}});
  openSetup(1, "FourPlayers");
  ASSERT_TRUE(tap(kSetup + "startbutton", 1));
  const std::string ashaSeesRavi = kScreen + "Slot0/Opponent";
  ASSERT_TRUE(backend.runUntil([&] { return shown(ashaSeesRavi, 0) && shown(ashaSeesRavi, 1); }, 10));
  EXPECT_EQ(text(ashaSeesRavi + "/Name", 0), "Ravi");
  EXPECT_EQ(text(ashaSeesRavi + "/Name", 1), "Asha");
  EXPECT_EQ(world.find(ashaSeesRavi + "/Picture", 0)->getComponent<engine::Image>()->sprite,
            scenes::ArtLibrary::avatar(5));
  EXPECT_EQ(world.find(ashaSeesRavi + "/Picture", 1)->getComponent<engine::Image>()->sprite,
            scenes::ArtLibrary::avatar(0));
  EXPECT_FALSE(shown(kScreen + "Slot0/Searching", 0));
  EXPECT_TRUE(shown(kScreen + "Slot1/Searching", 0));

  // With somebody else in the room a cancel does nothing: Ravi stays.
  ASSERT_TRUE(tap(kScreen + "cancelGameButton", 1));
  backend.runUntil([] { return false; }, 3.5);
  EXPECT_TRUE(inRoom(1));
  EXPECT_TRUE(shown(kScreen, 1));

  // The wait ends with two of four: the master starts a two-player match for both.
  ASSERT_TRUE(backend.runUntil([&] { return scene(0) == "GameScene" && scene(1) == "GameScene"; }, 15));
  for (size_t d = 0; d < 2; ++d)
    world.on(d, [&] { EXPECT_EQ(GameManager::Instance().type, MyGameType::TwoPlayer) << d; });
  world.on(1, [] { EXPECT_EQ(GameManager::Instance().requiredPlayers, 2); });
}

TEST_F(WaitingRoomFlow, ASocialOpponentsPictureIsFetchedFromTheAddressInTheirRecord) {
  testing::LocalCertificate certificate;
  ASSERT_TRUE(certificate.ok());
  engine::Pixels green{4, 4, std::vector<uint8_t>(4 * 4 * 4, 0)};
  for (size_t i = 0; i < green.rgba.size(); i += 4) green.rgba[i + 1] = green.rgba[i + 3] = 255;
  const std::vector<uint8_t> png = engine::encodePng(green);
  testing::TestHttpsServer pictures(certificate.certificateFile(), certificate.privateKeyFile(), [&](const auto&) {
    return testing::ScriptedAnswer{200, std::string(png.begin(), png.end()), "image/png"};
  });
  world.device(0).services().http.emplace<platform::HttpClient>(
      world.device(0).mainThread(), platform::HttpClientOptions{.caFile = certificate.certificateFile()});

  openSetup(0, "FourPlayers");
  ASSERT_TRUE(tap(kSetup + "startbutton", 0));
  ASSERT_TRUE(backend.runUntil([&] { return inRoom(0); }, 10));
  signInWith(1, {{"LoggedType", "Facebook"}, {"AvatarIndex", "fb"}, {"PlayerAvatarUrl", pictures.url("/ravi.png")}});
  openSetup(1, "FourPlayers");
  ASSERT_TRUE(tap(kSetup + "startbutton", 1));
  const std::string place = kScreen + "Slot0/Opponent";
  // The picture comes over a real socket: frames give it real time to arrive.
  ASSERT_TRUE(backend.runUntil(
      [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return shown(place, 0);
      },
      8));
  const auto& picture = world.find(place + "/Picture", 0)->getComponent<engine::Image>()->sprite;
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width(), 4);
  EXPECT_EQ(picture->pixel(1, 1), engine::Color::rgba8(0, 255, 0, 255));
  EXPECT_EQ(text(place + "/Name", 0), "Ravi");
  ASSERT_EQ(pictures.seen().size(), 1u);
  EXPECT_EQ(pictures.seen().front().target, "/ravi.png");
}

TEST_F(WaitingRoomFlow, APrivateRoomIsCreatedFromTheMenuAndJoinedByItsCodeThroughTheDialog) {
  openSetup(0, "PrivateRoom");
  EXPECT_EQ(text(kSetup + "startbutton/Text", 0), "Create");
  ASSERT_TRUE(tap(kSetup + "startbutton", 0));
  ASSERT_TRUE(backend.runUntil([&] { return inRoom(0) && text(kScreen + "RoomID/RoomIDText", 0) == "asha2345"; }, 10));
  EXPECT_TRUE(shown(kScreen + "RoomID", 0));
  EXPECT_TRUE(shown(kScreen + "versus2", 0));
  EXPECT_FALSE(shown(kScreen + "SearchProgress", 0));
  EXPECT_TRUE(shown(kScreen + "Slot0/InviteButton", 0));
  EXPECT_FALSE(shown(kScreen + "StartButton", 0)) << "nobody to play with yet";
  ASSERT_TRUE(tap(kScreen + "RoomID/ShareButton", 0));
  ASSERT_EQ(shares[0]->shares.size(), 1u);
  EXPECT_NE(shares[0]->shares.front().text.find(" asha2345\n\n"), std::string::npos);

  openSetup(1, "PrivateRoom");
  ASSERT_TRUE(tap(kSetup + "JoinWithCode", 1));
  settle();
  auto* join = world.find(kDialog + "JoinButton", 1)->getComponent<engine::Button>();
  auto* field = world.find(kDialog + "inputField", 1)->getComponent<engine::InputField>();
  EXPECT_FALSE(join->interactable());
  // Seven characters keep the join disabled with the hint; the eighth enables it.
  world.type("asha234", kDialog + "inputField", 1);
  EXPECT_FALSE(join->interactable());
  EXPECT_TRUE(shown(kDialog + "confirmationText", 1));
  world.type("9", kDialog + "inputField", 1);
  EXPECT_TRUE(join->interactable());
  EXPECT_FALSE(shown(kDialog + "confirmationText", 1));

  // No room has that code: the join fails on the waiting room, and OK brings the setup back.
  ASSERT_TRUE(tap(kDialog + "JoinButton", 1));
  EXPECT_TRUE(shown(kSetup + "ConnectingPanel", 1)) << "signing in first";
  ASSERT_TRUE(backend.runUntil([&] { return shown(kScreen + "FailedToJoinRoomWindow", 1); }, 10));
  ASSERT_TRUE(tap(kScreen + "FailedToJoinRoomWindow/Panel/OkButton", 1));
  EXPECT_FALSE(shown(kScreen, 1));
  EXPECT_TRUE(shown(kSetup + "startbutton", 1));

  ASSERT_TRUE(tap(kSetup + "JoinWithCode", 1));
  settle();
  EXPECT_EQ(field->text(), "") << "the dialog starts empty";
  EXPECT_FALSE(join->interactable());
  world.type("asha2345", kDialog + "inputField", 1);
  ASSERT_TRUE(tap(kDialog + "JoinButton", 1));
  ASSERT_TRUE(
      backend.runUntil([&] { return shown(kScreen + "StartButton", 0) && shown(kScreen + "Slot0/Opponent", 1); }, 10));
  EXPECT_EQ(text(kScreen + "Slot0/Opponent/Name", 0), "Ravi");
  EXPECT_FALSE(shown(kScreen + "Slot0/InviteButton", 0));
  EXPECT_FALSE(shown(kScreen + "StartButton", 1)) << "only the creator starts";
  EXPECT_FALSE(shown(kScreen + "BackButton", 1)) << "a joiner has no way back";
  ASSERT_TRUE(tap(kScreen + "StartButton", 0));
  ASSERT_TRUE(backend.runUntil([&] { return scene(0) == "GameScene" && scene(1) == "GameScene"; }, 10));
}

// Both friends' networks drop at the same moment (a shared router): the
// private room keeps their places, and both come back to their match. A
// re-join the service then refuses (here: a room that does not exist) ends
// the retries and says so on the board, instead of trying every half second
// behind a silent overlay.
TEST_F(WaitingRoomFlow, APrivateMatchWhoseDevicesAllDropAtOnceSaysPlainlyThatItIsOver) {
  openSetup(0, "PrivateRoom");
  ASSERT_TRUE(tap(kSetup + "startbutton", 0));
  ASSERT_TRUE(backend.runUntil([&] { return inRoom(0) && text(kScreen + "RoomID/RoomIDText", 0) == "asha2345"; }, 10));
  openSetup(1, "PrivateRoom");
  ASSERT_TRUE(tap(kSetup + "JoinWithCode", 1));
  settle();
  world.type("asha2345", kDialog + "inputField", 1);
  ASSERT_TRUE(tap(kDialog + "JoinButton", 1));
  ASSERT_TRUE(backend.runUntil([&] { return shown(kScreen + "StartButton", 0); }, 10));
  ASSERT_TRUE(tap(kScreen + "StartButton", 0));
  ASSERT_TRUE(backend.runUntil([&] { return scene(0) == "GameScene" && scene(1) == "GameScene"; }, 10));
  backend.runUntil([] { return false; }, 2.0);
  ASSERT_TRUE(inRoom(0) && inRoom(1));

  auto cut = [&](size_t d) {
    world.on(d, [] {
      auto* client = dynamic_cast<server::LocalRoomClient*>(engine::Device::current().services().room.get());
      ASSERT_NE(client, nullptr);
      client->simulateConnectionLoss();
    });
  };
  // A private room goes with its last active player: every rejoin is refused,
  // and each device says plainly that the match is over instead of waiting.
  cut(0);
  cut(1);
  for (size_t d : {size_t{0}, size_t{1}})
    ASSERT_TRUE(backend.runUntil([&] { return world.logContains("will not take this device back", d); }, 10)) << d;
  backend.runUntil([] { return false; }, 5.0);
  for (size_t d : {size_t{0}, size_t{1}}) {
    EXPECT_FALSE(inRoom(d));
    EXPECT_TRUE(shown("Canvas/WaitingCanvas", d));
    EXPECT_EQ(text("Canvas/WaitingCanvas/Text", d), Pause::kRoomGoneText);
  }
  size_t refusals = 0;
  for (const auto& line : world.logLines(1))
    if (line.find("will not take this device back") != std::string::npos) ++refusals;
  EXPECT_EQ(refusals, 1u) << "no more tries once the service said no";
}

TEST_F(WaitingRoomFlow, ALoneCancelLeavesTheRoomAfterItsDelayAndThePlayButtonComesBack) {
  openSetup(0, "TwoPlayers");
  ASSERT_TRUE(tap(kSetup + "startbutton", 0));
  ASSERT_TRUE(backend.runUntil([&] { return inRoom(0); }, 10));
  EXPECT_FALSE(shown(kSetup + "startbutton", 0));
  ASSERT_TRUE(tap(kScreen + "cancelGameButton", 0));
  EXPECT_FALSE(shown(kScreen + "cancelGameButton", 0));
  backend.runUntil([] { return false; }, 2.5);
  EXPECT_TRUE(inRoom(0)) << "the cancel waits three seconds";
  ASSERT_TRUE(backend.runUntil([&] { return !inRoom(0) && !shown(kScreen, 0); }, 2));
  EXPECT_TRUE(shown(kSetup + "startbutton", 0));
  // A new search starts with its cancel control again; the back key is that cancel.
  ASSERT_TRUE(tap(kSetup + "startbutton", 0));
  ASSERT_TRUE(backend.runUntil([&] { return inRoom(0); }, 10));
  EXPECT_TRUE(shown(kScreen + "cancelGameButton", 0));
  world.pressBack(0);
  ASSERT_TRUE(backend.runUntil([&] { return !inRoom(0) && !shown(kScreen, 0); }, 4));
  EXPECT_TRUE(shown(kSetup, 0)) << "the setup stays open under the waiting room";
}

}  // namespace
}  // namespace ludo
