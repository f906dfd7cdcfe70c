/*
 * Runs a ServerApp on a background thread owned by this object. Starting goes in a fixed order:
 * settings are forced to local values, the app is created, the port is bound, and only then does
 * the thread enter run(). The destructor reverses this.
 */
#include "server/app/EmbeddedServer.h"

#include <thread>

#include "server/app/ServerApp.h"

namespace ludo::server {

struct EmbeddedServer::Running {
  std::unique_ptr<ServerApp> app;
  std::thread thread;
};

EmbeddedServer::EmbeddedServer() : running_(std::make_unique<Running>()) {}

std::unique_ptr<EmbeddedServer> EmbeddedServer::start(const std::filesystem::path& dataDir, std::string& error) {
  return start(dataDir, ServerConfig{}, error);
}

std::unique_ptr<EmbeddedServer> EmbeddedServer::start(const std::filesystem::path& dataDir, const ServerConfig& limits,
                                                      std::string& error) {
  ServerConfig config = limits;
  // Port 0 lets the system choose, so the real port is known only from boundAddress() after the
  // app has started.
  config.listen = "127.0.0.1:0";
  config.tls.reset();
  // An empty path makes ServerApp::create use realtime.secret inside `dataDir`.
  config.secretFile.clear();
  config.dataDir = dataDir;
  auto app = ServerApp::create(config, error);
  if (!app) return nullptr;
  if (auto listening = app->start(); !listening.ok) {
    error = listening.error;
    return nullptr;
  }
  std::unique_ptr<EmbeddedServer> server(new EmbeddedServer());
  server->running_->app = std::move(app);
  server->running_->thread = std::thread([app = server->running_->app.get()] { app->run(); });
  return server;
}

EmbeddedServer::~EmbeddedServer() {
  // stop() makes run() return, which lets the join finish. The join must come before the app is
  // destroyed, because the thread uses it through a raw pointer.
  if (!running_ || !running_->app) return;
  running_->app->stop();
  if (running_->thread.joinable()) running_->thread.join();
}

std::string EmbeddedServer::address() const { return running_->app->boundAddress(); }
std::string EmbeddedServer::realtimeUrl() const { return "ws://" + address() + "/realtime"; }
std::string EmbeddedServer::chatUrl() const { return "ws://" + address() + "/chat"; }
std::string EmbeddedServer::httpUrl() const { return "http://" + address(); }
ServerApp& EmbeddedServer::app() { return *running_->app; }

}  // namespace ludo::server
