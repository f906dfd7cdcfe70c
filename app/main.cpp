// `ludo`: the game client. Parses the command line, registers the scenes and
// runs the App (a window, or --headless on a virtual clock).
#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>
#include <string>

#include "app/App.h"
#include "app/DemoScene.h"
#include "app/MatchRun.h"
#include "app/sim/SimCommand.h"
#include "server/app/EmbeddedServer.h"

int main(int argc, char** argv) {
  CLI::App cli{"Ludo: the board game client"};
  ludo::AppOptions options;
  options.addTo(cli);
  ludo::addSimCommand(cli);
  ludo::MatchOptions match;  // --offline, --local, --mode, --autoplay, --until-result, --log, --show
  match.addTo(cli);
  bool embeddedServer = false;
  cli.add_flag("--embedded-server", embeddedServer,
               "Run the game's services (rooms, chat, accounts, REST) in this process on a free loopback port, "
               "with their data in <data>/server");
  CLI11_PARSE(cli, argc, argv);
  if (auto problem = match.validate(options.runSeconds.has_value())) {
    std::fprintf(stderr, "%s\n", problem->c_str());
    return 1;
  }

  std::unique_ptr<ludo::server::EmbeddedServer> services;
  if (embeddedServer) {
    std::string error;
    services = ludo::server::EmbeddedServer::start(options.resolvedDataDir() / "server", error);
    if (!services) {
      std::fprintf(stderr, "The embedded server could not start: %s\n", error.c_str());
      return 1;
    }
    std::fprintf(stderr, "embedded server listening on %s\n", services->address().c_str());
  }

  ludo::App app(options);
  ludo::registerDemoScene(app.device().scenes());
  // Until the menu exists: a window opens an offline match against three bots;
  // a headless run without match options shows the demo scene.
  if (options.headless && !match.anyGiven()) return app.run("Demo");
  return ludo::MatchRun(app, match).run();
}
