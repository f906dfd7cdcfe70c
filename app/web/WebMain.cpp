// The game in the browser: the same start as the desktop `ludo` (login,
// menu, matches), talking to the ludo-server that served the page. The page
// hands the words of its address's "args" to the same command line as the
// desktop program's (`?args=--autoplay --offline 3`), so a match or the start
// walker can be asked for from the address as from a terminal. The player's
// data folder is /data, kept in the browser's storage by the page
// (shell.html); a server's one-time passwords copied into /outbox are read
// as the desktop reads a local server's outbox.
#include <emscripten.h>

#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/App.h"
#include "app/MatchOptions.h"
#include "app/StartFlowAutoplayer.h"
#include "app/StartFlowRun.h"
#include "platform/services/Services.h"
#include "platform/web/BrowserDevice.h"

namespace {

EM_JS(char*, pageOrigin, (), { return stringToNewUTF8(location.origin); });

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Ludo in the browser"};
  // The page lives until it is closed: everything the frames use stays on the heap.
  auto* options = new ludo::AppOptions;
  options->addTo(cli);
  auto* match = new ludo::MatchOptions;
  match->addTo(cli, ludo::StartFlowAutoplayer::screens());
  std::string referralCode;
  cli.add_option("--referral-code", referralCode, "The referral code the start walker signs up with");
  CLI11_PARSE(cli, argc, argv);
  if (auto problem = match->validate(options->runSeconds.has_value())) {
    std::fprintf(stderr, "%s\n", problem->c_str());
    return 1;
  }
  // A page always has its canvas: there is no headless page.
  options->headless = false;
  options->screenshot.clear();
  if (options->dataDir.empty()) options->dataDir = "/data";

  auto* app = new ludo::App(*options);
  auto& services = app->device().services();
  services.urlOpener.emplace<ludo::platform::BrowserUrlOpener>();
  services.shareSheet.emplace<ludo::platform::BrowserShareSheet>();
  services.vibration.emplace<ludo::platform::BrowserVibration>();
  services.connectivity.emplace<ludo::platform::BrowserConnectivity>();
  ludo::ServicesAddress address;
  char* origin = pageOrigin();
  address.httpOrigin = origin;
  std::free(origin);
  address.outbox = "/outbox";
  address.referralCode = referralCode;
  // Each scene the page opens is told on its console, for whoever watches it (the browser tests).
  app->device().scenes().sceneLoaded.addListener([](const std::string& name) {
    std::printf("scene %s\n", name.c_str());
    std::fflush(stdout);
  });
  auto* run = new ludo::StartFlowRun(*app, *match, address);
  return run->run();
}
