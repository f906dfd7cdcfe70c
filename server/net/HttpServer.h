// The network front of ludo-server: one listening port that speaks HTTP(S)
// and upgrades to WebSocket. Plain HTTP requests go to the HttpHandler whose
// prefix matches longest, ignoring case as paths do; upgrade requests go to the WebSocketService
// registered for that exact path. Boost.Asio/Beast live only in HttpServer.cpp.
//
//   HttpServer http(options);
//   http.addHandler("/api/", myHandler);          // before start()
//   http.addWebSocketService("/realtime", rooms);
//   if (auto r = http.start(); !r.ok) ...;        // binds; r.error says why not
//   http.run();                                   // until stop()
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "server/net/HttpExchange.h"
#include "server/net/WebSocketService.h"

namespace ludo::server {

struct TlsFiles {
  std::string certificateFile;  // PEM, may hold the chain
  std::string privateKeyFile;   // PEM
};

// What the peers may make the front hold. A connection over a cap is answered
// 503 and closed; a receiver that falls too far behind is dropped.
struct ConnectionLimits {
  size_t perAddress = 256;  // open connections from one peer address
  // Open connections in all; 0: the open-file limit less a reserve, so the
  // server always has descriptors left to answer (and refuse) with.
  size_t total = 0;
  size_t queuedBytesPerConnection = 4 * 1024 * 1024;
  size_t queuedBytesTotal = 256 * 1024 * 1024;   // a lagging receiver is dropped past this
  std::chrono::milliseconds acceptBackoff{100};  // pause after accept fails (out of descriptors)
};

struct HttpServerOptions {
  std::string host = "127.0.0.1";
  uint16_t port = 0;                            // 0 picks a free port
  std::optional<TlsFiles> tls;                  // absent: plain HTTP/WebSocket, loopback only
  size_t maxRequestBodyBytes = 1 << 20;         // larger requests get 413
  size_t maxWebSocketMessageBytes = 64 * 1024;  // larger messages get a protocol error and a close
  std::chrono::milliseconds tickInterval{50};   // how often services get onTick
  ConnectionLimits limits;
  bool countInMetrics = true;  // its connections and requests count into serverMetrics() (not the admin page's own)
};

struct ListenResult {
  bool ok = false;
  std::string error;  // why listening failed, in words that say what to change
};

class HttpServer {
 public:
  explicit HttpServer(HttpServerOptions options);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Before start(). `prefix` matches the start of the request path ("/api/").
  void addHandler(std::string prefix, HttpHandler handler);
  // Before start(). `path` is matched exactly ("/realtime"); the service must outlive the server.
  void addWebSocketService(std::string path, WebSocketService& service);

  // Loads TLS files and binds. Refuses a non-loopback host without TLS,
  // because tokens and passwords would cross the network in the clear.
  [[nodiscard]] ListenResult start();
  // The bound address after start(), e.g. "127.0.0.1:41234".
  std::string boundAddress() const;
  uint16_t boundPort() const;
  bool usesTls() const;

  // Runs the I/O loop on the calling thread until stop(). Handlers and
  // services are called on this thread.
  void run();
  // Any thread. Closes the listener and every connection; run() returns.
  void stop();
  // Any thread. Runs `task` on the I/O thread.
  void post(std::function<void()> task);

  class Impl;  // defined in HttpServer.cpp; public only so its sessions can name it

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace ludo::server
