// desktop_window_player: one player of the online window tests, in a real
// window. It runs the game's own start (the login screen of a signed-up data
// folder, then the menu) against a ludo-server, with no match options, and
// clicks its way from the menu into an online game as a player does: a
// public two-player table, a private room it creates or joins by its code,
// or a real-money table. Once the match is on the board the game's
// autoplayer taps the die and the pawns; after the result the player is back
// in the menu and the run ends. The test that starts it decides when it
// begins its search by writing the file named by --go (for a joiner, the
// room's code). Prints "At the menu", the lines of the game's log and, at
// the end, the scenes it went through.
//
//   desktop_window_player --server URL --data DIR --log FILE --go FILE [--speed X] [--seed N] [--wall S]
//                         public|create-private|join-private|real-money
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Autoplayer.h"
#include "app/StartFlowRun.h"
#include "core/GameManager_RMG.h"
#include "engine/Device.h"
#include "engine/Object.h"
#include "match/GameGUIController.h"
#include "menus/InitMenuScript.h"
#include "menus/InitMenuScript_RMG.h"
#include "online/PhotonNetworkManager_RMG.h"
#include "tests/desktop/WindowWalk.h"

namespace {

namespace fs = std::filesystem;
using ludo::testing::fieldText;
using ludo::testing::shownObject;
using ludo::testing::WindowWalk;

struct Arguments {
  std::string server, plan;
  fs::path data, log, go;
  double speed = 1;
  double wallSeconds = 300;  // the run ends after this long, done or not
  int seed = 1;
};

bool parse(int argc, char** argv, Arguments& a) {
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    const bool valued = i + 1 < argc;
    if (flag == "--server" && valued)
      a.server = argv[++i];
    else if (flag == "--data" && valued)
      a.data = argv[++i];
    else if (flag == "--log" && valued)
      a.log = argv[++i];
    else if (flag == "--go" && valued)
      a.go = argv[++i];
    else if (flag == "--speed" && valued)
      a.speed = std::stod(argv[++i]);
    else if (flag == "--seed" && valued)
      a.seed = std::stoi(argv[++i]);
    else if (flag == "--wall" && valued)
      a.wallSeconds = std::stod(argv[++i]);
    else if (flag.rfind("--", 0) != 0)
      a.plan = flag;
    else
      return false;
  }
  return !a.server.empty() && !a.data.empty() && !a.log.empty() && !a.go.empty() &&
         (a.plan == "public" || a.plan == "create-private" || a.plan == "join-private" || a.plan == "real-money");
}

std::string scene() { return ludo::engine::Device::current().scenes().activeScene(); }

bool inRealMoneyLobby() {
  ludo::engine::Object* o = ludo::engine::Object::find("Canvas/PhotonNetworkManager_RMG");
  auto* rooms = o ? o->getComponent<ludo::PhotonNetworkManager_RMG>() : nullptr;
  auto* menu = ludo::InitMenuScript_RMG::Instance();
  return rooms && rooms->isInLobby && rooms->isInMaster && menu && !menu->twoPlayerBetting().empty();
}

ludo::Autoplayer* matchAutoplayer() {
  const std::string name = scene();
  if (name != "GameScene" && name != "GameScene_RMG") return nullptr;
  ludo::engine::Object* canvas = ludo::engine::Object::find("Canvas");
  return canvas ? canvas->getComponent<ludo::Autoplayer>() : nullptr;
}

bool resultShown() {
  ludo::engine::Object* canvas = matchAutoplayer() ? ludo::engine::Object::find("Canvas") : nullptr;
  auto* gui =
      canvas ? canvas->getComponentInChildren<ludo::GameGUIController>(ludo::engine::Search::IncludeInactive) : nullptr;
  return gui && gui->FinishWindowActive;
}

void say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

void planSteps(WindowWalk& w, const Arguments& a, std::shared_ptr<std::string> code) {
  const bool realMoney = a.plan == "real-money";
  const std::string menuScene = realMoney ? "MenuScene_RMG" : "MenuScene";
  w.waitFor("the menu", [] { return scene() == "MenuScene" && shownObject("Canvas/menuCanvas/PlayOnlineButton"); });
  w.steps.push_back({"say so", [] { return true; }, [] { say("At the menu"); }});
  w.waitFor("the go file", [go = a.go, code] {
    if (!fs::exists(go)) return false;
    std::ifstream in(go);
    *code = std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    while (!code->empty() && (code->back() == '\n' || code->back() == ' ')) code->pop_back();
    return true;
  });

  const std::string setup = "Canvas/GameConfigurationScreen/Panel/";
  if (realMoney) {
    w.click("Canvas/RealMoneyButton");
    w.click("Canvas/TwoPlayers", [] { return scene() == "MenuScene_RMG" && inRealMoneyLobby(); });
    // Once the real-money profile is in, the balance covers the table's fee;
    // a tap that lands while the window still opens is tapped again, as a player would.
    auto nextTap = std::make_shared<double>(0);
    w.waitFor("the real-money search", [&w, nextTap] {
      if (shownObject("Canvas/MatchPlayers_RMG")) return true;
      const auto& session = ludo::GameManager_RMG::Instance();
      const bool covered =
          session.currentBetAmount > 0 && session.coinsCount + session.winAmount >= session.currentBetAmount;
      const auto point = w.reachable("Canvas/GameConfiguration_RMG/Panel/startbutton");
      ludo::engine::Device& device = ludo::engine::Device::current();
      if (covered && point && device.time().unscaledTime() >= *nextTap) {
        ludo::pushWindowClick(device.renderer()->window(), *point);
        *nextTap = device.time().unscaledTime() + 1.0;
      }
      return false;
    });
  } else {
    w.click("Canvas/menuCanvas/PlayOnlineButton");
    w.click(setup + (a.plan == "public" ? "TwoPlayers" : "PrivateRoom"));
    w.click(setup + "ModeQuick");
    if (a.plan == "join-private") {
      w.click(setup + "JoinWithCode");
      const std::string dialog = "Canvas/EnterPrivateCodeDialog/Panel/";
      w.click(dialog + "inputField");
      w.typeInto(dialog + "inputField", [code] { return *code; });
      w.click(dialog + "JoinButton", [dialog, code] { return fieldText(dialog + "inputField") == *code; });
    } else {
      // Not signed in to the rooms yet, the tap signs in and goes on once in the lobby.
      w.click(setup + "startbutton");
    }
    // The creator starts once its guest is in.
    if (a.plan == "create-private") w.click("Canvas/WaitingRoom/MatchPlayers/StartButton");
  }

  w.waitFor("the match", [] { return matchAutoplayer() != nullptr; });
  w.steps.push_back({"the autoplayer takes the die and pawns", [] { return true; },
                     [] { matchAutoplayer()->setMode(ludo::Autoplayer::Mode::Autoplay); }});
  w.waitFor("the result", resultShown);
  w.steps.push_back({"say so", [] { return true; }, [] { say("Result window"); }});
  w.waitFor("back in the menu", [menuScene] { return scene() == menuScene; });
  // Each step says when it is done, so a stuck run shows where.
  for (auto& step : w.steps)
    step.act = [what = step.what, act = std::move(step.act)] {
      act();
      say("Done: " + what);
    };
}

}  // namespace

int main(int argc, char** argv) {
  Arguments a;
  if (!parse(argc, argv, a)) {
    std::fprintf(
        stderr,
        "usage: desktop_window_player --server URL --data DIR --log FILE --go FILE [--speed X] [--seed N] [--wall S] "
        "public|create-private|join-private|real-money\n");
    return 2;
  }
  ludo::AppOptions options;
  options.headless = false;
  options.seed = static_cast<uint64_t>(a.seed);
  options.speed = a.speed;
  options.verbose = true;  // the test reads the game's log lines ("Joined room", the private code)
  options.runSeconds = a.wallSeconds * a.speed;  // in game seconds
  options.dataDir = a.data;
  ludo::App app(options);
  WindowWalk* walk = nullptr;
  auto code = std::make_shared<std::string>();
  {
    ludo::engine::Device::Scope scope(app.device());
    ludo::engine::Object* o = ludo::engine::Object::create("WindowWalk");
    o->dontDestroyOnLoad();
    walk = o->addComponent<WindowWalk>();
    planSteps(*walk, a, code);
  }
  ludo::MatchOptions match;
  match.logFile = a.log.string();
  ludo::ServicesAddress address;
  address.httpOrigin = a.server;
  ludo::StartFlowRun start(app, match, address);
  const int exitCode = start.run();
  std::string scenes;
  for (const auto& name : start.scenesLoaded()) scenes += (scenes.empty() ? "" : ",") + name;
  say("Scenes: " + scenes);
  if (walk->done != walk->steps.size()) {
    say("Stuck at: " + walk->stuckAt());
    return exitCode != 0 ? exitCode : 5;
  }
  return exitCode;
}
