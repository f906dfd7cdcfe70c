// The HTTP services of ludo-server, registered in one place so the standalone
// server and the embedded one offer the same API.
//
// To add a service: construct it here, keep it alive with app.own(...), and
// register its handler with a path prefix, for example
//   auto& accounts = app.own(std::make_shared<AccountService>(app.dataDir(), app.realtimeSecret()));
//   app.http().addHandler("/accounts/", accounts.handler());
// Handlers are called on the I/O thread and may answer from any thread;
// blocking work (SQLite) belongs on the service's own worker, never here.
#include "server/app/ServerApp.h"

namespace ludo::server {

void installHttpServices(ServerApp& /*app*/) {}

}  // namespace ludo::server
