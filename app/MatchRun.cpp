// A command-line match: everything the menus would do before "GameScene"
// loads, plus the helpers that let a script watch or play the match.
#include "app/MatchRun.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "app/Autoplayer.h"
#include "app/ConnectionFault.h"
#include "app/DigitKeys.h"
#include "app/MatchRunWatch.h"
#include "app/OnlineStart.h"
#include "app/RealMoneyStart.h"
#include "app/ScreenDemo.h"
#include "bridge/ReferenceHolder.h"
#include "core/GameManager_RMG.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "match/GameGUIController.h"
#include "match/MatchLogRecorder.h"
#include "online/ControlAvatars.h"
#include "online/PlayFabManager.h"
#include "platform/rooms/NetworkRoomClient.h"
#include "platform/services/Services.h"
#include "rest/APIManager.h"
#include "rest/APIManager_RMG.h"
#include "rest/RestStore.h"
#include "scenes/ArtLibrary.h"
#include "scenes/GameSceneBuilder.h"
#include "scenes/GameSceneBuilder_RMG.h"
#include "scenes/GameSceneLayout.h"
#include "scenes/MenuSceneBuilder_RMG.h"

namespace ludo {

MatchRun::MatchRun(App& app, MatchOptions options) : app_(app), options_(std::move(options)) {
  // Until the menu exists, the plain `ludo` opens an offline match against three bots.
  if (!options_.wantsMatch()) options_.offlineBots = 3;
}

void MatchRun::attach(scenes::GameSceneLayout& layout) {
  auto* gui = layout.root->getComponentInChildren<GameGUIController>(engine::Search::IncludeInactive);
  if (gui == nullptr) return;
  layout.root->addComponent<MatchRunWatch>(
      record_, *gui, options_.untilResult ? MatchRunWatch::StopAtResult::Yes : MatchRunWatch::StopAtResult::No);
  // Keyboard play always; taps by themselves with --autoplay.
  layout.root->addComponent<Autoplayer>(options_.autoplay ? Autoplayer::Mode::Autoplay : Autoplayer::Mode::KeysOnly,
                                        layout.finishLeaveButton);
  ScreenDemo::Show show{};
  if (ScreenDemo::parse(options_.show, show) && app_.options().runSeconds)
    layout.root->addComponent<ScreenDemo>(show, *app_.options().runSeconds - ScreenDemo::kLead, layout.chatButton,
                                          layout.gridView);
  if (sceneHook_) sceneHook_(layout);
}

int MatchRun::run() {
  engine::Device& device = app_.device();
  engine::Device::Scope scope(device);
  scenes::GameSceneBuilder::registerOn(device, [this](scenes::GameSceneLayout& layout) { attach(layout); });
  if (options_.online()) {
    if (device.services().room.get() == nullptr) {
      std::fprintf(stderr, "An online match needs a server: give --server URL or let the embedded one start\n");
      return 1;
    }
    prepareOnline();
  } else if (!device.scenes().hasScene("MenuScene")) {
    // Leaving a match asks for the menu; while there is none, that ends the run.
    device.scenes().registerScene("MenuScene", [&device] {
      device.log().info("MenuScene is not part of this build yet; the run ends here");
      device.requestQuit(0);
    });
  }
  if (!options_.logFile.empty() && !MatchLogRecorder::Instance().open(options_.logFile)) {
    std::fprintf(stderr, "Cannot write the match log to %s: check that its folder exists and is writable\n",
                 options_.logFile.c_str());
    return 1;
  }
  if (!app_.options().headless) DigitKeys::install();
  options_.prepareSession(device);
  const std::string first = options_.realMoney  ? kRealMoneySignIn
                            : options_.online() ? "MenuScene"
                                                : scenes::GameSceneBuilder::kSceneName;
  const int code = app_.run(first);
  if (app_.options().headless) std::printf("%s\n", summaryJson().c_str());
  return code;
}

void MatchRun::prepareOnline() {
  engine::Device& device = app_.device();
  auto* carrier = engine::Object::create("PlayFabManager");
  auto* manager = carrier->addComponent<PlayFabManager>();
  manager->avatarSprites = scenes::ArtLibrary::avatars();
  manager->apiManager = engine::Object::create("APIManager")->addComponent<APIManager>();
  manager->apiManager->gameObject().dontDestroyOnLoad();
  engine::Object::create("ReferenceHolder")->addComponent<ReferenceHolder>();
  if (auto* network = dynamic_cast<platform::NetworkRoomClient*>(device.services().room.get())) {
    ConnectionFault::install();
    carrier->addComponent<ConnectionFault>(*network);
  }

  if (options_.realMoney) {
    prepareRealMoney();
    return;
  }
  const auto room = options_.createPrivate          ? OnlineStart::Room::CreatePrivate
                    : !options_.joinPrivate.empty() ? OnlineStart::Room::JoinPrivate
                                                    : OnlineStart::Room::Public;
  // Until the menus exist, "MenuScene" is the waiting room; once a match has
  // been played, leaving it ends the run.
  device.scenes().registerScene("MenuScene", [this, &device, room] {
    if (record_.resultWindowOpened || GameManager::Instance().gameSceneStarted) {
      device.log().info("Back from the match; the run ends here");
      device.requestQuit(0);
      return;
    }
    auto* waiting = engine::Object::create("MatchPlayers");
    auto* screen = waiting->addComponent<ControlAvatars>();
    screen->NumberOfPlayers = options_.seats();
    waiting->addComponent<OnlineStart>(room, options_.tableId, options_.joinPrivate, options_.seats());
  });
}

void MatchRun::prepareRealMoney() {
  engine::Device& device = app_.device();
  scenes::GameSceneBuilder_RMG::registerOn(device, [this](scenes::GameSceneLayout& layout) { attach(layout); });
  GameManager_RMG::Instance().mode = options_.gameMode();
  // As a player comes: the standard sign-in's profile fetch opens the menu,
  // from where the real-money sign-in fetches the profile into
  // GameManager_RMG and opens "MenuScene_RMG" itself.
  device.scenes().registerScene("MenuScene", [] {
    if (APIManager_RMG::instance() == nullptr) engine::Object::create("APIManager_RMG")->addComponent<APIManager_RMG>();
  });
  device.scenes().registerScene(kRealMoneySignIn, [&device] {
    if (RestStore::current().signedIn()) return;
    // Still the real-money menu's tables: they need no sign-in.
    if (APIManager_RMG::instance() == nullptr) engine::Object::create("APIManager_RMG")->addComponent<APIManager_RMG>();
    engine::debugLogWarning(
        "Not signed in to the game's services: the real-money tables take only players whose coins cover the fee. "
        "Sign up first: run `ludo` (its start) with the same --data and --server");
    device.scenes().loadScene(scenes::MenuSceneBuilder_RMG::kSceneName);
  });
  const auto room = options_.createPrivate          ? RealMoneyStart::Room::CreatePrivate
                    : !options_.joinPrivate.empty() ? RealMoneyStart::Room::JoinPrivate
                                                    : RealMoneyStart::Room::Public;
  // Once a match has been played, going back to the menu ends the run.
  scenes::MenuSceneBuilder_RMG::registerOn(device, [this, &device, room](scenes::MenuSceneLayout_RMG& layout) {
    if (record_.resultWindowOpened || GameManager_RMG::Instance().gameSceneStarted) {
      device.log().info("Back from the match; the run ends here");
      device.requestQuit(0);
      return;
    }
    layout.root->addComponent<RealMoneyStart>(layout, room, options_.tableId, options_.joinPrivate, options_.seats());
  });
}

std::string MatchRun::summaryJson() const {
  engine::Device& device = app_.device();
  nlohmann::json summary;
  summary["scene"] = device.scenes().activeScene();
  summary["result_window"] = record_.resultWindowOpened;
  summary["finish_order"] = record_.finishOrder;
  summary["finish_seats"] = record_.finishSeats;
  summary["game_seconds"] = device.time().time();
  summary["frames"] = device.time().frameCount();
  summary["mode"] = options_.mode;
  summary["seats"] = options_.seats();
  return summary.dump();
}

}  // namespace ludo
