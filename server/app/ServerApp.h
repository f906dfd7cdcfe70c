// One running ludo-server: the realtime secret, the data directory, the
// HTTP(S)/WebSocket front, the room and chat services, and whatever HTTP
// services installHttpServices() adds. Used by the ludo-server main and by
// EmbeddedServer (the game's in-process server). Depends on server/net, rooms,
// chat; the cluster and the PostgreSQL store come in only where ludo-server
// registers them (ClusterMembership.h, store/OpenStore.h).
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/net/HttpServer.h"
#include "server/rooms/RoomServer.h"

namespace ludo::server {

struct ServerConfig {
  std::string listen = "127.0.0.1:0";  // HOST:PORT; port 0 picks a free one
  std::optional<TlsFiles> tls;
  std::filesystem::path dataDir;     // created when missing (mode 0700)
  std::filesystem::path secretFile;  // empty: <dataDir>/realtime.secret
  std::string admin;                 // HOST:PORT of the metrics page, loopback only; empty: none
  ConnectionLimits connectionLimits;
  RoomLimits roomLimits;
  std::filesystem::path settingsFile;  // empty: <dataDir>/backend.toml (optional either way)
  std::string store;                   // empty: SQLite in dataDir; else a postgresql:// URL (once registered)
  // Network threads, each with its own connections, rooms and presences
  // (ludo-server's --threads defaults to the number of cores; the embedded server keeps 1).
  unsigned threads = 1;
  std::string cluster;            // redis://HOST:PORT joins a cluster (once registered); empty: on its own
  std::string advertise;          // HOST:PORT other nodes send clients to; empty: the bound address
  std::filesystem::path webRoot;  // the browser game's folder, served at "/"; empty: no page
};

class SharedRateCounters;
class ReloadableBackend;

class ServerApp {
 public:
  // Prepares everything but does not bind. Null with `error` set when the
  // configuration cannot work (bad address, unreadable secret, no data dir).
  static std::unique_ptr<ServerApp> create(const ServerConfig& config, std::string& error);
  ~ServerApp();

  // [For HTTP services] Valid from create() on; register before start().
  HttpServer& http();
  // The key that signs realtime tokens (mint with protocol/RealtimeToken.h).
  const std::string& realtimeSecret() const;
  const std::filesystem::path& dataDir() const;
  const std::string& storeLocation() const;           // ServerConfig::store
  const std::filesystem::path& settingsFile() const;  // never empty
  // The cluster's shared rate-limit counters; null outside a cluster.
  std::shared_ptr<SharedRateCounters> sharedRateCounters() const;
  // Keeps a service object alive as long as the server; returns it.
  template <class T>
  T& own(std::shared_ptr<T> service) {
    owned_.push_back(service);
    return *service;
  }

  // [For installHttpServices] The services reload() reads the settings for and /health asks the store of.
  void setBackend(ReloadableBackend* backend);

  // [Lifecycle]
  [[nodiscard]] ListenResult start();
  std::string boundAddress() const;  // "HOST:PORT" after start()
  std::string adminAddress() const;  // the metrics page's "HOST:PORT" after start(); empty without --admin
  void run();                        // network threads (the first on this one) until stop()
  void stop();                       // any thread, signal handlers excluded
  // Any thread but a network one, after start(). Reads the TLS certificate and
  // key and the settings file again and puts in force what reads cleanly; open
  // connections stay. A file that fails keeps its old settings and the log
  // says why. False when anything was kept.
  bool reload();

 private:
  ServerApp();
  struct Parts;
  // Joins through the registered ClusterJoin (ludo-server's); refused without one.
  static bool joinCluster(Parts& parts, const ServerConfig& config, std::string& error);
  static HttpResponse healthAnswer(Parts& parts);
  std::unique_ptr<Parts> parts_;
  std::vector<std::shared_ptr<void>> owned_;
};

// Adds the account, REST and social HTTP services to `app`. Lives in
// HttpServices.cpp so the ludo-server main and the embedded server share it.
// False with the reason in `error` when their settings or store cannot be
// used (a database from a newer server among them): the server does not start.
[[nodiscard]] bool installHttpServices(ServerApp& app, std::string& error);

}  // namespace ludo::server
