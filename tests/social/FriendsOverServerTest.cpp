// Two phones against a real ludo-server on loopback, each with its own data
// folder and its own HTTPS, room and chat clients, sharing this test process:
// they meet in a private room, one asks the other to be friends from the
// match (event 177 and the request dialog), both see the other's status
// follow them from the match to the menu, one challenges the other from the
// friends screen, the other accepts, and both play the challenge's match in
// one private room to its result and come back to the menu.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <thread>

#include "app/Autoplayer.h"
#include "bridge/ReferenceHolder.h"
#include "core/GameManager.h"
#include "engine/Device.h"
#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/Prefs.h"
#include "engine/Text.h"
#include "match/GameGUIController.h"
#include "online/PlayFabManager.h"
#include "platform/rooms/NetworkChatClient.h"
#include "platform/rooms/NetworkRoomClient.h"
#include "platform/services/Services.h"
#include "room/CurrentRoom.h"
#include "scenes/GameSceneBuilder.h"
#include "scenes/GameSceneLayout.h"
#include "scenes/MenuSceneBuilder.h"
#include "social/FriendsChat.h"
#include "social/PhotonChatListener.h"
#include "tests/accounts/support/ClientDevice.h"

namespace ludo {
namespace {

using testing::ClientDevice;
using testing::LudoServerProcess;

class Phone {
 public:
  Phone(const LudoServerProcess& server, const std::string& name) : client_(server, name), name_(name) {
    engine::Device& device = *client_.device;
    engine::Device::Scope scope(device);
    const std::string sockets = "wss://" + server.origin().substr(8);
    device.services().room.emplace<platform::NetworkRoomClient>(
        device.mainThread(), platform::NetworkClientOptions{sockets + "/realtime", server.caFile()});
    device.services().chat.emplace<platform::NetworkChatClient>(
        device.mainThread(), platform::NetworkClientOptions{sockets + "/chat", server.caFile()});
    auto& session = GameManager::Instance();
    session.MyPlayerName = name;
    session.nameMy = name;
    scenes::MenuSceneBuilder::registerOn(device);
    scenes::GameSceneBuilder::registerOn(device, [](scenes::GameSceneLayout& layout) {
      layout.root->addComponent<Autoplayer>(Autoplayer::Mode::Autoplay, layout.finishLeaveButton);
    });
    device.scenes().loadScene("MenuScene");
    // The app's persistent parts for online play: the online manager and the
    // holder of the room position that the match's heartbeats carry.
    auto* manager = engine::Object::create("PlayFabManager")->addComponent<PlayFabManager>();
    engine::Object::create("ReferenceHolder")->addComponent<ReferenceHolder>();
    manager->Login();
  }

  template <class Fn>
  auto on(Fn fn) {
    engine::Device::Scope scope(*client_.device);
    return fn();
  }
  static constexpr double kSpeed = 8;  // as the end-to-end runs' --speed
  void tick() { client_.device->tick(kSpeed / 60.0); }
  bool httpBusy() const { return client_.http->inFlight() > 0; }
  std::string scene() {
    return on([] { return engine::Device::current().scenes().activeScene(); });
  }
  std::string id() {
    return on([] { return PlayFabManager::instance()->PlayFabId; });
  }
  int32_t statusOf(const std::string& other) {
    return on([&] { return FriendsChat::instance()->statusOf(other); });
  }
  engine::Object* find(const std::string& path) {
    return on([&] { return engine::Object::find(path); });
  }
  bool shown(const std::string& path) {
    engine::Object* o = find(path);
    return o != nullptr && on([o] { return o->activeInHierarchy(); });
  }
  std::string text(const std::string& path) {
    engine::Object* o = find(path);
    return o != nullptr ? o->getComponent<engine::Text>()->text : "";
  }
  void tap(const std::string& path) {
    engine::Object* o = find(path);
    ASSERT_NE(o, nullptr) << name_ << ": " << path;
    // Where a finger would reach it: its centre, or an uncovered part of it.
    on([&] {
      engine::Input& input = client_.device->input();
      if (auto point = Autoplayer::reachablePoint(*o, input)) input.click(*point);
    });
  }
  std::string roomName() {
    return on([] {
      const auto* room = currentRoom();
      return room != nullptr ? room->name : std::string();
    });
  }
  const std::string& name() const { return name_; }

 private:
  ClientDevice client_;
  std::string name_;
};

class FriendsOverServer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!LudoServerProcess::built()) GTEST_SKIP() << "no ludo-server in this build";
    server = std::make_unique<LudoServerProcess>();
    ASSERT_TRUE(server->ok()) << server->error();
    ann = std::make_unique<Phone>(*server, "Ann");
    bea = std::make_unique<Phone>(*server, "Bea");
    ASSERT_TRUE(runUntil([&] { return ready(*ann) && ready(*bea); })) << "both sign in and reach the services";
  }

  static bool ready(Phone& p) {
    return p.on([] {
      auto* manager = PlayFabManager::instance();
      auto* chat = engine::Device::current().services().chat.get();
      return manager != nullptr && manager->isInLobby && chat->isConnected();
    });
  }

  // Frames on both phones, in turn, until `done` (at most `seconds` of real
  // time), paced at kSpeed times real time as the headless app's paced run:
  // faster, and the match's half-second heartbeats would outrun the sockets.
  // A phone's frame waits a little for its HTTP answers, as the app's
  // headless frames do, so a slow answer does not eat a turn's clock.
  bool runUntil(const std::function<bool()>& done, double seconds = 60) {
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    const auto giveUp = started + std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
    int frames = 0;
    while (!done()) {
      if (Clock::now() > giveUp) return false;
      for (Phone* p : {ann.get(), bea.get()}) {
        const auto wait = Clock::now() + std::chrono::milliseconds(50);
        while (p->httpBusy() && Clock::now() < wait) usleep(500);
        p->tick();
        watch(*p);
      }
      ++frames;
      std::this_thread::sleep_until(started + std::chrono::microseconds(static_cast<int64_t>(frames * 1e6 / 60)));
    }
    return true;
  }

  // The end of a phone's log, for a failure's message.
  static std::string lastLines(Phone& p) {
    return p.on([&] {
      const auto& session = GameManager::Instance();
      std::string text = p.name() + " in " + engine::Device::current().scenes().activeScene() + ", mode " +
                         std::to_string(static_cast<int>(session.mode)) + ", seats " +
                         std::to_string(session.playerObjects.size()) + ":\n";
      const auto lines = engine::Device::current().log().lines();
      for (size_t i = lines.size() > 30 ? lines.size() - 30 : 0; i < lines.size(); ++i) text += lines[i] + "\n";
      return text;
    });
  }

  // What the test looks back on: whether each phone showed its result window.
  void watch(Phone& p) {
    if (p.shown("Canvas/GameFinishWindow/Window")) resultShown[&p == bea.get()] = true;
  }

  std::unique_ptr<LudoServerProcess> server;
  std::unique_ptr<Phone> ann, bea;
  bool resultShown[2] = {false, false};
};

TEST_F(FriendsOverServer, FriendsFromAMatchSeeEachOtherChallengeAcceptAndPlayThePrivateMatchToItsEnd) {
  const std::string annId = ann->id(), beaId = bea->id();
  // [1] A private match by code, as two strangers would start one.
  for (Phone* p : {ann.get(), bea.get()})
    p->on([] {
      auto& session = GameManager::Instance();
      session.type = MyGameType::Private;
      session.mode = MyGameMode::Quick;
      session.requiredPlayers = 2;
    });
  ann->on([] {
    engine::Device::current().prefs().setString("RefferalCode", "annsroom");
    PlayFabManager::instance()->CreatePrivateRoom();
  });
  ASSERT_TRUE(runUntil([&] { return ann->roomName() == "annsroom"; }));
  bea->on([] { (void)PlayFabManager::instance()->JoinPrivateRoom("annsroom"); });
  ASSERT_TRUE(runUntil([&] { return ann->on([&] { return !GameManager::Instance().opponentsNames[0].empty(); }); }));
  // The waiting room's count starts the match once Bea is in; without it Ann starts it.
  ann->on([] {
    if (!GameManager::Instance().gameSceneStarted) PlayFabManager::instance()->StartGame();
  });
  ASSERT_TRUE(runUntil([&] { return ann->scene() == "GameScene" && bea->scene() == "GameScene"; }));

  // [2] In the match Ann opens Bea's seat and adds her; Bea gets the request (177) and accepts.
  // A tap on her avatar, once the seats are filled.
  ASSERT_TRUE(runUntil([&] {
    if (ann->shown("Canvas/PlayerInfoWindow/Panel/AddFriendButton")) return true;
    ann->on([&] { engine::Object::find("Canvas/GameGui")->getComponent<GameGUIController>()->ButtonClick(beaId); });
    return false;
  }));
  ann->tap("Canvas/PlayerInfoWindow/Panel/AddFriendButton");
  const std::string request = "Canvas/FriendRequestDialog/Window";
  ASSERT_TRUE(runUntil([&] { return bea->shown(request); }));
  EXPECT_EQ(bea->text(request + "/Text"), "Ann want to add you to Friends");
  bea->tap(request + "/AcceptButton");
  // Ann closes the window and the notice that the request went out, so her own turns go on.
  ann->tap("Canvas/PlayerInfoWindow/Panel/CloseButton");
  ASSERT_TRUE(runUntil([&] { return !ann->shown("Canvas/PlayerInfoWindow/Panel"); }, 10));
  ASSERT_TRUE(runUntil([&] { return ann->shown("Canvas/AddedFriendWindow"); }, 10));
  ann->tap("Canvas/AddedFriendWindow/OkButton");
  ASSERT_TRUE(runUntil([&] { return bea->shown("Canvas/AddedFriendWindow"); }, 10));
  bea->tap("Canvas/AddedFriendWindow/OkButton");
  // Both follow each other now, and each is in the match.
  ASSERT_TRUE(runUntil([&] {
    return ann->statusOf(beaId) == FriendsChat::kStatusInMatch && bea->statusOf(annId) == FriendsChat::kStatusInMatch;
  }));

  // [3] The match ends; back in the menu each sees the other online.
  ASSERT_TRUE(runUntil([&] { return ann->scene() == "MenuScene" && bea->scene() == "MenuScene"; }, 300))
      << lastLines(*ann) << lastLines(*bea);
  ASSERT_TRUE(runUntil([&] {
    return ann->statusOf(beaId) == FriendsChat::kStatusOnline && bea->statusOf(annId) == FriendsChat::kStatusOnline;
  }));

  // [4] Ann challenges Bea from the friends screen; Bea accepts.
  const std::string row = "Canvas/FriendsMenu/Panel/List/Friend/";
  ann->tap("Canvas/TopBar/FriendsButton");
  ASSERT_TRUE(runUntil([&] { return ann->text(row + "FriendName") == "Bea"; }));
  EXPECT_EQ(ann->text(row + "Status"), "Online");
  ann->tap(row + "InviteFriendButton");
  const std::string dialog = "Canvas/InvitationDialog/Window/Panel/";
  ASSERT_TRUE(runUntil([&] { return bea->shown(dialog + "AcceptButton"); }))
      << "Ann's dialog: " << ann->text(dialog + "Text") << "; Bea's: " << bea->text(dialog + "Text") << lastLines(*ann)
      << lastLines(*bea);
  EXPECT_EQ(bea->text(dialog + "Text"), "Ann invite you to private room.");
  bea->tap(dialog + "AcceptButton");
  ASSERT_TRUE(runUntil([&] { return ann->scene() == "GameScene" && bea->scene() == "GameScene"; }));
  EXPECT_EQ(ann->roomName(), bea->roomName()) << "both in the challenger's private room";
  EXPECT_EQ(ann->roomName(), "annsroom");
  resultShown[0] = resultShown[1] = false;

  // [5] Played to its result, and both are back in the menu.
  ASSERT_TRUE(runUntil([&] { return ann->scene() == "MenuScene" && bea->scene() == "MenuScene"; }, 300))
      << lastLines(*ann) << lastLines(*bea);
  EXPECT_TRUE(resultShown[0]);
  EXPECT_TRUE(resultShown[1]);
}

}  // namespace
}  // namespace ludo
