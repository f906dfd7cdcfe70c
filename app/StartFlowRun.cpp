#include "app/StartFlowRun.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/Autoplayer.h"
#include "app/ConnectionFault.h"
#include "app/DigitKeys.h"
#include "app/LocalCodeNotifier.h"
#include "app/MatchRunWatch.h"
#include "app/OnlineServices.h"
#include "app/RealMoneyStart.h"
#include "app/SocialServices.h"
#include "app/StartFlowAutoplayer.h"
#include "bridge/ReferenceHolder.h"
#include "core/GameManager.h"
#include "core/GameManager_RMG.h"
#include "core/StaticStrings.h"
#include "core/StaticUrlScript.h"
#include "engine/Device.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "match/GameGUIController.h"
#include "match/MatchLogRecorder.h"
#include "menus/InitMenuScript.h"
#include "platform/accounts/HttpAccountClient.h"
#include "platform/http/HttpClient.h"
#include "platform/notifications/DesktopNotifications.h"
#include "platform/rooms/NetworkRoomClient.h"
#include "platform/services/Services.h"
#include "scenes/GameSceneBuilder.h"
#include "scenes/GameSceneLayout.h"
#include "scenes/LoginSplashBuilder.h"
#include "scenes/MenuSceneBuilder.h"
#include "scenes/MenuSceneBuilder_RMG.h"

namespace ludo {

StartFlowRun::StartFlowRun(App& app, MatchOptions options, ServicesAddress services)
    : app_(app), options_(std::move(options)), services_(std::move(services)) {}

StartFlowRun::~StartFlowRun() = default;

int StartFlowRun::run() {
  if (!options_.show.empty() && !StartFlowAutoplayer::knownScreen(options_.show)) {
    std::fprintf(stderr,
                 "--show %s: no such screen (signup, profile, otp, menu, settings, online, waiting, waiting-private, "
                 "join-code, offline, tables, local, "
                 "playerinfo, editprofile, rename, logout, exit, about, privacy, shop, shop-emoji, wheel, wheel-spent, "
                 "video, account, email-login, "
                 "email-register, password-reset, password-code, quit)\n",
                 options_.show.c_str());
    return 1;
  }
  engine::Device& device = app_.device();
  engine::Device::Scope scope(device);
  // Reminders set before quitting still come after the next start.
  if (!device.options().dataDir.empty())
    device.services().notifications.emplace<platform::DesktopNotifications>(device.options().dataDir /
                                                                            "notifications.json");
  if (!services_.httpOrigin.empty()) {
    // Rooms, chat, accounts and REST on the one server; the social login on its provider.
    std::string error;
    if (!OnlineServices::install(device, services_.httpOrigin, services_.caFile, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    platform::HttpClient* http = device.services().http.get();
    installSocialSdk(device, *http, services_.httpOrigin);
    // Headless frames take no real time; a request in flight holds the
    // virtual clock until its answer is in (up to a limit, then time goes on
    // as it would for a player whose network is slow).
    app_.setHeadlessFrameGate([http] {
      const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(15);
      while (http->inFlight() > 0 && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
  }
  if (options_.online()) {
    if (services_.httpOrigin.empty()) {
      std::fprintf(stderr, "An online game needs a server: give --server URL or let the embedded one start\n");
      return 1;
    }
    // The holder of this device's place in the room order, for the match's heartbeats.
    engine::Object::create("ReferenceHolder")->addComponent<ReferenceHolder>();
    if (auto* network = dynamic_cast<platform::NetworkRoomClient*>(device.services().room.get())) {
      ConnectionFault::install();
      engine::Object* fault = engine::Object::create("ConnectionFault");
      fault->dontDestroyOnLoad();
      fault->addComponent<ConnectionFault>(*network);
    }
  }
  if (!options_.logFile.empty() && !MatchLogRecorder::Instance().open(options_.logFile)) {
    std::fprintf(stderr, "Cannot write the match log to %s: check that its folder exists and is writable\n",
                 options_.logFile.c_str());
    return 1;
  }
  scenes::LoginSplashBuilder::registerOn(device);
  scenes::MenuSceneBuilder::registerOn(device);
  // Both match scenes get the run's watch and autoplay.
  auto attach = [this](scenes::GameSceneLayout& layout) {
    if (auto* gui = layout.root->getComponentInChildren<GameGUIController>(engine::Search::IncludeInactive))
      layout.root->addComponent<MatchRunWatch>(
          record_, *gui, options_.untilResult ? MatchRunWatch::StopAtResult::Yes : MatchRunWatch::StopAtResult::No);
    layout.root->addComponent<Autoplayer>(options_.autoplay ? Autoplayer::Mode::Autoplay : Autoplayer::Mode::KeysOnly,
                                          layout.finishLeaveButton);
  };
  scenes::GameSceneBuilder::registerOn(device, attach);
  scenes::GameSceneBuilder::registerRealMoneyOn(device, attach);
  scenes::MenuSceneBuilder_RMG::registerOn(device, [this](scenes::MenuSceneLayout_RMG& layout) {
    // A real-money game of the command line picks its table on the way in;
    // back from the match the walker ends the run.
    const auto game = onlineGame();
    if (!game || !game->realMoney || record_.resultWindowOpened || GameManager_RMG::Instance().gameSceneStarted) return;
    layout.root->addComponent<RealMoneyStart>(layout, *game);
  });
  device.scenes().sceneLoaded.addListener([this](const std::string& name) { scenes_.push_back(name); });

  LocalCodeNotifier* notifier = nullptr;
  if (!services_.outbox.empty())
    notifier = LocalCodeNotifier::install(
        services_.outbox, services_.embedded ? LocalCodeNotifier::Banner::Shown : LocalCodeNotifier::Banner::Hidden);
  if (options_.autoplay || !options_.show.empty() || options_.online()) {
    engine::Object* walker = engine::Object::create("StartFlowAutoplayer");
    walker->dontDestroyOnLoad();
    // In a window the walker's clicks and typing go through the window's own
    // event queue, as a player's would.
    auto* steps = walker->addComponent<StartFlowAutoplayer>(
        services_.referralCode, [notifier] { return notifier ? notifier->lastCode() : std::string(); }, options_.show,
        app_.options().headless ? StartFlowAutoplayer::Delivery::Input : StartFlowAutoplayer::Delivery::WindowEvents,
        onlineGame());
    // An online game asked for in a window: the player signs in, the walker only taps the game into the menu.
    if (!options_.autoplay && options_.show.empty()) steps->leaveLoginToPlayer();
  }
  if (!app_.options().headless) DigitKeys::install();
  const int code = app_.run(scenes::LoginSplashBuilder::kSceneName);
  if (app_.options().headless) std::printf("%s\n", summaryJson().c_str());
  return code;
}

std::optional<StartFlowAutoplayer::OnlineGame> StartFlowRun::onlineGame() const {
  if (!options_.online()) return std::nullopt;
  using Game = StartFlowAutoplayer::OnlineGame;
  Game game;
  game.room = options_.createPrivate          ? Game::Room::CreatePrivate
              : !options_.joinPrivate.empty() ? Game::Room::JoinPrivate
                                              : Game::Room::Public;
  game.seats = options_.seats();
  game.tableId = options_.tableId;
  game.code = options_.joinPrivate;
  game.mode = options_.gameMode();
  game.realMoney = options_.realMoney;
  return game;
}

std::string StartFlowRun::summaryJson() const {
  engine::Device& device = app_.device();
  engine::Device::Scope scope(device);
  int coins = GameManager::Instance().coinsCount;
  if (InitMenuScript* menu = InitMenuScript::Instance(); menu && menu->coinsText) {
    try {
      coins = std::stoi(menu->coinsText->text);
    } catch (const std::exception&) {}
  }
  nlohmann::json summary;
  summary["scenes"] = scenes_;
  summary["coins"] = coins;
  summary["scene"] = device.scenes().activeScene();
  summary["result_window"] = record_.resultWindowOpened;
  summary["finish_order"] = record_.finishOrder;
  summary["game_seconds"] = device.time().time();
  summary["frames"] = device.time().frameCount();
  return summary.dump();
}

}  // namespace ludo
