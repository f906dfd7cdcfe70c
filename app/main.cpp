// `ludo`: the game client. Parses the command line, registers the scenes and
// runs the App (a window, or --headless on a virtual clock).
#include <CLI/CLI.hpp>

#include "app/App.h"
#include "app/DemoScene.h"

int main(int argc, char** argv) {
  CLI::App cli{"Ludo: the board game client"};
  ludo::AppOptions options;
  options.addTo(cli);
  CLI11_PARSE(cli, argc, argv);

  ludo::App app(options);
  ludo::registerDemoScene(app.device().scenes());
  return app.run("Demo");
}
