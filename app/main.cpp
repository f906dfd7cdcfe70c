// `ludo`: the game client. Parses the command line, registers the scenes and
// runs the App (a window, or --headless on a virtual clock): the real start
// (login, menu, match) by default, straight into a match with the match
// options, or the demo scene with --demo.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/App.h"
#include "app/DemoScene.h"
#include "app/MatchRun.h"
#include "app/OnlineServices.h"
#include "app/StartFlowRun.h"
#include "app/sim/SimCommand.h"
#include "protocol/BuildInfo.h"
#include "server/app/EmbeddedServer.h"
#include "server/app/ServerApp.h"
#include "server/config/BackendConfig.h"

namespace {

// A private folder for the embedded server when the data folder cannot be
// written: the game then keeps nothing, and neither does its server.
struct ThrowawayFolder {
  std::filesystem::path path;
  ThrowawayFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ludo-unsaved-XXXXXX").string();
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~ThrowawayFolder() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
};

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Ludo: the board game client", "ludo"};
  cli.set_version_flag("--version", ludo::protocol::versionLine("ludo"));
  cli.failure_message([](const CLI::App*, const CLI::Error& e) {
    return std::string("ludo: ") + e.what() + "\nRun with --help for more information.\n";
  });
  ludo::AppOptions options;
  options.addTo(cli);
  ludo::addSimCommand(cli);
  ludo::MatchOptions match;  // --offline, --local, --mode, --autoplay, --until-result, --log, --show
  match.addTo(cli);
  bool embeddedServer = false;
  cli.add_flag("--embedded-server", embeddedServer,
               "Run the game's services (rooms, chat, accounts, REST) in this process on a free loopback port, "
               "with their data in <data>/server (always done for the login and menu start)");
  bool demo = false;
  cli.add_flag("--demo", demo, "Show the engine's demo scene instead of the game");
  std::string serverUrl;
  cli.add_option("--server", serverUrl,
                 "The ludo-server an online match plays through (http://host:port or https://host:port); default: "
                 "run one in this process on a free loopback port, with its data in <data>/server");
  std::string caFile;
  cli.add_option("--ca-file", caFile, "PEM certificates to trust for an https --server; default: the system's");
  std::string outbox;
  cli.add_option("--outbox", outbox,
                 "With --server on this machine: the folder it leaves one-time passwords in (its <data>/outbox), "
                 "so the start flow can read the code it is sent");
  // Help and --version exit 0; a usage error says why on standard error and exits 2.
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) { return cli.exit(e) == 0 ? 0 : 2; }
  if (auto problem = match.validate(options.runSeconds.has_value())) {
    std::fprintf(stderr, "ludo: %s\n", problem->c_str());
    return 2;
  }
  // An online headless run keeps pace with the wall clock (its peers do), at --speed times.
  if (match.online()) options.paced = true;

  ludo::App app(options);
  // Online games start from the menu, as a player starts them.
  const bool startFlow = !demo && (!match.wantsMatch() || match.online());
  std::unique_ptr<ThrowawayFolder> throwaway;
  std::unique_ptr<ludo::server::EmbeddedServer> services;
  if (embeddedServer || (startFlow && serverUrl.empty())) {
    std::filesystem::path serverData = app.folders().data / "server";
    if (!app.storageProblem().empty()) {
      throwaway = std::make_unique<ThrowawayFolder>();
      serverData = throwaway->path;
    }
    std::string error;
    services = ludo::server::EmbeddedServer::start(serverData, error);
    if (!services) {
      std::fprintf(stderr, "ludo: the embedded server could not start: %s\n", error.c_str());
      return 1;
    }
    std::fprintf(stderr, "embedded server listening on %s\n", services->address().c_str());
  }

  if (demo) {
    ludo::registerDemoScene(app.device().scenes());
    return app.run("Demo");
  }
  if (startFlow) {
    // A player signed up here plays online with the same data folder: its
    // sign-in is what the server charges the entry fee to and pays the prize to.
    ludo::ServicesAddress address;
    if (serverUrl.empty()) {
      address.httpOrigin = services->httpUrl();
      address.outbox = services->app().dataDir() / "outbox";
      address.embedded = true;
    } else {
      const auto origin = ludo::OnlineServices::originOf(serverUrl);
      if (!origin) {
        std::fprintf(stderr, "ludo: --server needs an address like http://127.0.0.1:8080, not \"%s\"\n",
                     serverUrl.c_str());
        return 2;
      }
      address.httpOrigin = *origin;
      address.outbox = outbox;
    }
    address.referralCode = ludo::server::BackendConfig::defaults().houseReferralCode;
    address.caFile = caFile;
    return ludo::StartFlowRun(app, match, address).run();
  }
  return ludo::MatchRun(app, match).run();
}
