// The HTTP services of ludo-server, registered in one place so the standalone
// server and the embedded one offer the same API.
//
// To add a service: construct it here, keep it alive with app.own(...), and
// register its handler with a path prefix, for example
//   auto& accounts = app.own(std::make_shared<AccountService>(app.dataDir(), app.realtimeSecret()));
//   app.http().addHandler("/accounts/", accounts.handler());
// Handlers are called on the I/O thread and may answer from any thread;
// blocking work (SQLite) belongs on the service's own worker, never here.
#include "server/app/ReloadableBackend.h"
#include "server/app/ServerApp.h"

#include "server/backend/BackendServices.h"

namespace ludo::server {

bool installHttpServices(ServerApp& app, std::string& error) {
  // Account, REST and social services; settings from the settings file when present,
  // read again on reload().
  BackendOptions options;
  options.dataDir = app.dataDir();
  options.store = app.storeLocation();
  options.realtimeSecret = app.realtimeSecret();
  options.scheme = app.http().usesTls() ? "https" : "http";
  options.sharedCounters = app.sharedRateCounters();
  auto backend = ReloadableBackend::open(std::move(options), app.settingsFile(), error);
  if (!backend) return false;
  auto& services = app.own(std::move(backend));
  for (auto& [prefix, handler] : services.handlers()) app.http().addHandler(prefix, std::move(handler));
  app.setBackend(&services);
  return true;
}

}  // namespace ludo::server
