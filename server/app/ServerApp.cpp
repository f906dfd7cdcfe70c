/*
 * Puts the server together from its configuration and runs it. create() checks the addresses and
 * thread count, prepares the data directory and secret, then builds the HTTP server, the cluster
 * membership if asked for, the room and chat cores and the HTTP services, in that order because
 * later parts use earlier ones. start() opens the ports and gives the cluster the bound address,
 * run() serves, and stop() ends both servers. Each network thread has its own room and chat core,
 * so work for a core is posted to its thread, while health checks go to a separate worker.
 */
#include "server/app/ServerApp.h"

#include <arpa/inet.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <charconv>
#include <thread>

#include "server/app/ClusterMembership.h"
#include "server/app/ReloadableBackend.h"
#include "server/app/SecretFile.h"
#include "server/chat/ChatServer.h"
#include "server/net/Metrics.h"
#include "server/net/ProcessMetrics.h"
#include "server/net/StaticFiles.h"
#include "server/rooms/CoreService.h"
#include "server/rooms/RoomServer.h"
#include "server/store/WorkerPool.h"

namespace ludo::server {

namespace {

// Splits at the last colon, so an IPv6 host keeps its own: "[::1]:8443" gives host "::1" and port
// 8443. False for a missing port, an empty host, trailing characters as in "80x", or a port above
// 65535. Port 0 passes. `host` may already be overwritten when this returns false; `port` is not.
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

bool isLoopbackAddress(const std::string& host) {
  in_addr v4{};
  if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  return inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

ClusterJoin clusterJoin = nullptr;

}  // namespace

void registerClusterJoin(ClusterJoin join) { clusterJoin = join; }

// Stays at one place on the heap, so handlers and tasks keep a bare pointer or reference to it.
// Members are destroyed from last to first: `http` goes after the rooms and chat, whose post
// function holds its raw pointer.
struct ServerApp::Parts {
  std::filesystem::path dataDir;
  std::string store;
  std::filesystem::path settingsFile;
  std::string secret;
  std::unique_ptr<HttpServer> http;
  std::unique_ptr<CoreThreads<RoomServer>> rooms;
  std::unique_ptr<CoreThreads<ChatServer>> chat;
  // Null outside a cluster. After the services, so it goes first: its presence news goes
  // to `http` only (its tasks find `chat` on the I/O threads), and its heartbeat's call-back names `rooms`.
  std::unique_ptr<ClusterMembership> cluster;
  ReloadableBackend* backend = nullptr;  // owned by the app (installHttpServices)
  // /health asks the store and Redis here, off the network threads, one check at a time.
  std::unique_ptr<WorkerPool> healthWorker = std::make_unique<WorkerPool>(1);
  // The metrics page: its own port and thread, so it answers beside the services.
  std::unique_ptr<HttpServer> admin;
  std::thread adminThread;
};

bool ServerApp::joinCluster(Parts& parts, const ServerConfig& config, std::string& error) {
  if (!clusterJoin) {
    error = "--cluster: this program runs on its own; cluster nodes are ludo-server's";
    return false;
  }
  if (!config.advertise.empty()) {
    std::string host;
    uint16_t port = 0;
    // Port 0 is refused here though splitListen takes it: when listening it picks a free port, but
    // clients sent here from other nodes need a real one.
    if (!splitListen(config.advertise, host, port) || port == 0) {
      error = "--advertise wants the HOST:PORT clients reach this node at, not \"" + config.advertise + "\"";
      return false;
    }
  }
  // News goes to the first network thread, which passes it to the thread whose chat core keeps the user.
  parts.cluster = clusterJoin(
      config,
      [&parts](RemotePresence news) {
        // May be called on any thread, so it only queues. Thread 0 asks its own core for the
        // user's home thread and posts once more, so the chat core is changed on its own thread:
        // news for a user whose home is 3 goes from the caller to thread 0, then to thread 3.
        parts.http->post(0, [&parts, news = std::move(news)]() mutable {
          const auto* status = std::get_if<protocol::StatusUpdate>(&news);
          // The key is the user whose core must hear the news: the one whose status changed, or
          // the target of a private message, not its sender. std::get throws for anything else, so
          // a new kind of RemotePresence needs its own branch.
          const std::string key = status ? status->userId : std::get<protocol::PrivateMessage>(news).target;
          const unsigned home = parts.chat->core(0).homeOf(key);
          parts.http->post(home, [&parts, home, news = std::move(news)] {
            parts.chat->apply(home, [&](ChatServer& chat) {
              if (const auto* status = std::get_if<protocol::StatusUpdate>(&news))
                chat.remoteStatus(status->userId, status->status);
              else if (const auto* message = std::get_if<protocol::PrivateMessage>(&news))
                chat.remotePrivateMessage(message->target, *message);
            });
          });
        });
      },
      error);
  return parts.cluster != nullptr;
}

// Ready when the store and (in a cluster) Redis answer now: 200, else 503 naming what is down.
HttpResponse ServerApp::healthAnswer(Parts& parts) {
  const bool store = parts.backend && parts.backend->storeAnswers();
  std::optional<bool> redis;
  if (parts.cluster) redis = parts.cluster->redisAnswers();
  std::string down;
  if (!store) down += R"("store")";
  // An empty optional does not equal false, so Redis is named as down only in a cluster. With the
  // store down and Redis up, the answer is 503 with
  // {"status":"down","down":["store"],"store":"down","redis":"ok"}.
  if (redis == false) down += std::string(down.empty() ? "" : ",") + R"("redis")";
  std::string body = down.empty() ? R"({"status":"ok")" : R"({"status":"down","down":[)" + down + "]";
  body += std::string(R"(,"store":")") + (store ? "ok" : "down") + "\"";
  if (redis) body += std::string(R"(,"redis":")") + (*redis ? "ok" : "down") + "\"";
  body += "}";
  return HttpResponse{down.empty() ? 200 : 503, "application/json", std::move(body), {}};
}

ServerApp::ServerApp() : parts_(std::make_unique<Parts>()) {}
ServerApp::~ServerApp() {
  parts_->healthWorker.reset();  // its checks use the backend, which goes with owned_
  // Covers a thread that run() did not get to join, for example because the main server's run
  // threw; destroying a joinable std::thread ends the process.
  if (parts_->adminThread.joinable()) {
    parts_->admin->stop();
    parts_->adminThread.join();
  }
}

std::unique_ptr<ServerApp> ServerApp::create(const ServerConfig& config, std::string& error) {
  HttpServerOptions options;
  if (!splitListen(config.listen, options.host, options.port)) {
    error = "--listen wants HOST:PORT, e.g. 127.0.0.1:8443 (port 0 picks a free one), not \"" + config.listen + "\"";
    return nullptr;
  }
  options.tls = config.tls;
  options.limits = config.connectionLimits;
  if (config.threads < 1 || config.threads > 256) {
    error = "--threads wants 1 to 256 network threads, not " + std::to_string(config.threads);
    return nullptr;
  }
  options.threads = config.threads;
  HttpServerOptions adminOptions;
  if (!config.admin.empty()) {
    if (!splitListen(config.admin, adminOptions.host, adminOptions.port)) {
      error = "--admin wants HOST:PORT on loopback, e.g. 127.0.0.1:9100, not \"" + config.admin + "\"";
      return nullptr;
    }
    // The page tells anyone who reads it how busy the node is and what it serves.
    if (!isLoopbackAddress(adminOptions.host)) {
      error = "--admin serves the metrics on a loopback address only (127.0.0.1 or ::1), not " + adminOptions.host;
      return nullptr;
    }
  }

  std::unique_ptr<ServerApp> app(new ServerApp());
  auto& parts = *app->parts_;
  parts.dataDir = config.dataDir.empty() ? std::filesystem::path("ludo-server-data") : config.dataDir;
  parts.store = config.store;
  parts.settingsFile = config.settingsFile.empty() ? parts.dataDir / "backend.toml" : config.settingsFile;
  std::error_code ec;
  if (!std::filesystem::exists(parts.dataDir, ec)) {
    std::filesystem::create_directories(parts.dataDir, ec);
    if (ec) {
      error = "cannot create the data directory " + parts.dataDir.string() + ": " + ec.message();
      return nullptr;
    }
    // Only a directory made just now is narrowed to its owner; one that exists already keeps the
    // permissions it has.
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
  const PostToThread post = [http = parts.http.get()](unsigned thread, std::function<void()> task) {
    http->post(thread, std::move(task));
  };
  // One account's cap counts its connections on every thread.
  RoomServerConfig roomConfig;
  roomConfig.secret = parts.secret;
  roomConfig.limits = config.roomLimits;
  roomConfig.accounts = std::make_shared<AccountConnections>();
  ChatServerConfig chatConfig;
  chatConfig.secret = parts.secret;
  chatConfig.connectionsPerUser = config.roomLimits.connectionsPerUser;
  // Chat takes the same cap as the rooms but keeps its own tally, so an account's chat connections
  // do not use up its room connections.
  chatConfig.accounts = std::make_shared<AccountConnections>();
  if (!config.cluster.empty()) {
    // Has to come before the cores and the HTTP services: each room core takes a directory from
    // the cluster, chat takes the relay, and installHttpServices reads the shared counters, which
    // are null without a cluster.
    if (!joinCluster(parts, config, error)) return nullptr;
    chatConfig.relay = parts.cluster->presence();
  }
  parts.rooms = std::make_unique<CoreThreads<RoomServer>>(
      config.threads,
      [&](unsigned) {
        RoomServerConfig coreConfig = roomConfig;
        if (parts.cluster) coreConfig.directory = parts.cluster->newDirectory();
        return coreConfig;
      },
      post);
  parts.chat = std::make_unique<CoreThreads<ChatServer>>(
      config.threads, [&](unsigned) { return chatConfig; }, post);
  parts.http->addWebSocketService("/realtime", parts.rooms->services());
  parts.http->addWebSocketService("/chat", parts.chat->services());
  parts.http->addHandler("/health", [&parts](HttpRequest, HttpResponder respond) {
    parts.healthWorker->post([&parts, respond = std::move(respond)] { respond(healthAnswer(parts)); });
  });
  if (!installHttpServices(*app, error)) return nullptr;
  if (!config.webRoot.empty()) {
    auto files = StaticFiles::open(config.webRoot, error);
    if (!files) return nullptr;
    parts.http->addHandler("/", files->handler());
  }
  if (!config.admin.empty()) {
    adminOptions.countInMetrics = false;
    parts.admin = std::make_unique<HttpServer>(adminOptions);
    // Each network thread counts its own rooms between two of its passes; the last to answer renders the page.
    parts.admin->addHandler("/metrics", [&parts](HttpRequest, HttpResponder respond) {
      struct Count {
        std::atomic<unsigned> waiting;
        std::atomic<int64_t> rooms{0}, lobbyMembers{0};
        HttpResponder respond;
      };
      const unsigned threads = parts.rooms->threadCount();
      auto count = std::make_shared<Count>();
      // Set to the full number before the first post; otherwise an early task could take itself
      // for the last while others are still to be queued.
      count->waiting = threads;
      count->respond = std::move(respond);
      for (unsigned t = 0; t < threads; ++t)
        parts.http->post(t, [&parts, count, t] {
          count->rooms += static_cast<int64_t>(parts.rooms->core(t).roomCount());
          count->lobbyMembers += static_cast<int64_t>(parts.rooms->core(t).lobbyMemberCount());
          // fetch_sub returns the value from before the subtraction, so with four threads the
          // tasks see 4, 3, 2 and 1, and exactly one goes on to answer. Each adds its figures
          // before counting down, so the sums are complete by then.
          if (count->waiting.fetch_sub(1) != 1) return;
          auto& metrics = serverMetrics();
          metrics.rooms.store(count->rooms.load(), std::memory_order_relaxed);
          metrics.lobbyMembers.store(count->lobbyMembers.load(), std::memory_order_relaxed);
          std::string page = metrics.render();
          renderProcessMetrics(page);
          count->respond(HttpResponse{200, "text/plain; version=0.0.4", std::move(page), {}});
        });
    });
  }
  return app;
}

HttpServer& ServerApp::http() { return *parts_->http; }
void ServerApp::setBackend(ReloadableBackend* backend) { parts_->backend = backend; }

// Certificate and settings are tried separately: a failure of one is logged, keeps the old one in
// use and does not stop the other. False when either failed, so the other may still have been
// applied.
bool ServerApp::reload() {
  bool applied = true;
  std::string error;
  if (parts_->http->usesTls()) {
    if (parts_->http->reloadTls(error)) {
      spdlog::info("reload: the TLS certificate and key are read again");
    } else {
      spdlog::error("reload: keeping the TLS certificate in use: {}", error);
      applied = false;
    }
  }
  if (parts_->backend) {
    if (parts_->backend->reload(error)) {
      spdlog::info("reload: the settings are read again from {}", parts_->settingsFile.string());
    } else {
      spdlog::error("reload: keeping the settings in use: {}", error);
      applied = false;
    }
  }
  return applied;
}
const std::string& ServerApp::realtimeSecret() const { return parts_->secret; }
const std::filesystem::path& ServerApp::dataDir() const { return parts_->dataDir; }
const std::string& ServerApp::storeLocation() const { return parts_->store; }
const std::filesystem::path& ServerApp::settingsFile() const { return parts_->settingsFile; }
std::shared_ptr<SharedRateCounters> ServerApp::sharedRateCounters() const {
  return parts_->cluster ? parts_->cluster->rateCounters() : nullptr;
}
ListenResult ServerApp::start() {
  auto listening = parts_->http->start();
  if (listening.ok && parts_->cluster) {
    // Comes after listening because with port 0 the real port is known only then. The call-back
    // posts to each network thread, so every room core writes its own rooms there and not on the
    // caller's thread.
    parts_->cluster->start(parts_->http->boundAddress(), [parts = parts_.get()] {
      for (unsigned t = 0; t < parts->rooms->threadCount(); ++t)
        parts->http->post(t, [parts, t] { parts->rooms->apply(t, [](RoomServer& rooms) { rooms.republishRooms(); }); });
    });
  }
  if (listening.ok && parts_->admin) {
    listening = parts_->admin->start();
    if (!listening.ok) listening.error = "--admin: " + listening.error;
  }
  return listening;
}
std::string ServerApp::boundAddress() const { return parts_->http->boundAddress(); }
std::string ServerApp::adminAddress() const { return parts_->admin ? parts_->admin->boundAddress() : std::string(); }
void ServerApp::run() {
  // The admin server needs a thread of its own because the main server's run() occupies this one.
  // Once that returns, the admin server is stopped before the join, which would otherwise wait for
  // a loop still running.
  if (parts_->admin) parts_->adminThread = std::thread([admin = parts_->admin.get()] { admin->run(); });
  parts_->http->run();
  if (parts_->adminThread.joinable()) {
    parts_->admin->stop();
    parts_->adminThread.join();
  }
}
void ServerApp::stop() {
  parts_->http->stop();
  if (parts_->admin) parts_->admin->stop();
}

}  // namespace ludo::server
