// A backend server in its own process for the crash test: the account, REST
// and social services with full durability over HTTPS on a free loopback
// port, which it writes to a file once it listens.
//   backend_crash_server DATA_DIR CERT KEY PORT_FILE
#include <cstdio>
#include <fstream>
#include <string>

#include "server/net/HttpServer.h"
#include "server/rest/BackendServices.h"

int main(int argc, char** argv) {
  using namespace ludo::server;
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s DATA_DIR CERT KEY PORT_FILE\n", argv[0]);
    return 2;
  }
  HttpServerOptions options;
  options.tls = TlsFiles{argv[2], argv[3]};
  HttpServer http(options);
  BackendOptions backend;
  backend.dataDir = argv[1];
  backend.realtimeSecret = "crash-test-secret";
  backend.durability = Durability::Full;
  backend.workers = 8;
  std::string error;
  auto services = BackendServices::open(backend, error);
  if (!services) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  services->registerHandlers([&http](std::string prefix, HttpHandler handler) { http.addHandler(prefix, handler); });
  if (auto started = http.start(); !started.ok) {
    std::fprintf(stderr, "%s\n", started.error.c_str());
    return 1;
  }
  {
    const std::string temporary = std::string(argv[4]) + ".tmp";
    std::ofstream(temporary) << http.boundPort() << "\n";
    std::rename(temporary.c_str(), argv[4]);
  }
  http.run();
  return 0;
}
