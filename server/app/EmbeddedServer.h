// The whole ludo-server running inside the game process on a loopback port,
// so one command gives a game whose online features work on one machine.
// Used by the `ludo` app (and by tests); depends on ServerApp.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace ludo::server {

class ServerApp;
struct ServerConfig;

class EmbeddedServer {
 public:
  // Starts the server on 127.0.0.1 with a free port on its own thread, data
  // (secret, databases) in `dataDir`. Null with `error` set on failure.
  static std::unique_ptr<EmbeddedServer> start(const std::filesystem::path& dataDir, std::string& error);
  // The same with the connection and room caps of `config` (its address and data folder are ignored).
  static std::unique_ptr<EmbeddedServer> start(const std::filesystem::path& dataDir, const ServerConfig& config,
                                               std::string& error);
  // Stops the server and joins its thread.
  ~EmbeddedServer();

  std::string address() const;      // "127.0.0.1:PORT"
  std::string realtimeUrl() const;  // "ws://127.0.0.1:PORT/realtime"
  std::string chatUrl() const;      // "ws://127.0.0.1:PORT/chat"
  std::string httpUrl() const;      // "http://127.0.0.1:PORT"
  ServerApp& app();

 private:
  EmbeddedServer();
  struct Running;
  std::unique_ptr<Running> running_;
};

}  // namespace ludo::server
