// A command-line match: everything the menus would do before "GameScene"
// loads, plus the helpers that let a script watch or play the match.
#include "app/MatchRun.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "app/Autoplayer.h"
#include "app/DigitKeys.h"
#include "app/MatchRunWatch.h"
#include "app/ScreenDemo.h"
#include "engine/Device.h"
#include "engine/Object.h"
#include "match/GameGUIController.h"
#include "match/MatchLogRecorder.h"
#include "scenes/GameSceneBuilder.h"
#include "scenes/GameSceneLayout.h"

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
  if (!device.scenes().hasScene("MenuScene")) {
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
  const int code = app_.run(scenes::GameSceneBuilder::kSceneName);
  if (app_.options().headless) std::printf("%s\n", summaryJson().c_str());
  return code;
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
