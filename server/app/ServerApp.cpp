#include "server/app/ServerApp.h"

#include <spdlog/spdlog.h>

#include <charconv>

#include "server/app/SecretFile.h"
#include "server/chat/ChatServer.h"
#include "server/net/CoreService.h"
#include "server/rooms/RoomServer.h"

namespace ludo::server {

namespace {

bool splitListen(const std::string& listen, std::string& host, uint16_t& port) {
  const auto colon = listen.rfind(':');
  if (colon == std::string::npos || colon + 1 == listen.size()) return false;
  host = listen.substr(0, colon);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  const char* first = listen.data() + colon + 1;
  const char* last = listen.data() + listen.size();
  unsigned value = 0;
  const auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || end != last || value > 65535 || host.empty()) return false;
  port = static_cast<uint16_t>(value);
  return true;
}

}  // namespace

struct ServerApp::Parts {
  std::filesystem::path dataDir;
  std::string secret;
  std::unique_ptr<HttpServer> http;
  std::unique_ptr<CoreService<RoomServer>> rooms;
  std::unique_ptr<CoreService<ChatServer>> chat;
};

ServerApp::ServerApp() : parts_(std::make_unique<Parts>()) {}
ServerApp::~ServerApp() = default;

std::unique_ptr<ServerApp> ServerApp::create(const ServerConfig& config, std::string& error) {
  HttpServerOptions options;
  if (!splitListen(config.listen, options.host, options.port)) {
    error = "--listen wants HOST:PORT, e.g. 127.0.0.1:8443 (port 0 picks a free one), not \"" + config.listen + "\"";
    return nullptr;
  }
  options.tls = config.tls;
  options.limits = config.connectionLimits;

  std::unique_ptr<ServerApp> app(new ServerApp());
  auto& parts = *app->parts_;
  parts.dataDir = config.dataDir.empty() ? std::filesystem::path("ludo-server-data") : config.dataDir;
  std::error_code ec;
  if (!std::filesystem::exists(parts.dataDir, ec)) {
    std::filesystem::create_directories(parts.dataDir, ec);
    if (ec) {
      error = "cannot create the data directory " + parts.dataDir.string() + ": " + ec.message();
      return nullptr;
    }
    std::filesystem::permissions(parts.dataDir, std::filesystem::perms::owner_all, ec);
  }
  const auto secretFile = config.secretFile.empty() ? parts.dataDir / "realtime.secret" : config.secretFile;
  auto secret = loadOrCreateSecret(secretFile);
  if (!secret.ok) {
    error = secret.error;
    return nullptr;
  }
  if (!secret.warning.empty()) spdlog::warn("{}", secret.warning);
  parts.secret = std::move(secret.secret);

  parts.http = std::make_unique<HttpServer>(options);
  RoomServerConfig roomConfig;
  roomConfig.secret = parts.secret;
  roomConfig.limits = config.roomLimits;
  parts.rooms = std::make_unique<CoreService<RoomServer>>(roomConfig);
  ChatServerConfig chatConfig;
  chatConfig.secret = parts.secret;
  chatConfig.connectionsPerUser = config.roomLimits.connectionsPerUser;
  parts.chat = std::make_unique<CoreService<ChatServer>>(chatConfig);
  parts.http->addWebSocketService("/realtime", *parts.rooms);
  parts.http->addWebSocketService("/chat", *parts.chat);
  parts.http->addHandler("/health", [](HttpRequest, HttpResponder respond) {
    respond(HttpResponse{200, "application/json", R"({"status":"ok"})", {}});
  });
  if (!installHttpServices(*app, error)) return nullptr;
  return app;
}

HttpServer& ServerApp::http() { return *parts_->http; }
const std::string& ServerApp::realtimeSecret() const { return parts_->secret; }
const std::filesystem::path& ServerApp::dataDir() const { return parts_->dataDir; }
ListenResult ServerApp::start() { return parts_->http->start(); }
std::string ServerApp::boundAddress() const { return parts_->http->boundAddress(); }
void ServerApp::run() { parts_->http->run(); }
void ServerApp::stop() { parts_->http->stop(); }

}  // namespace ludo::server
