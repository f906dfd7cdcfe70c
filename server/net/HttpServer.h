// The network front of ludo-server: one listening port that speaks HTTP(S)
// and upgrades to WebSocket. Plain HTTP requests go to the HttpHandler whose
// prefix matches longest, ignoring case as paths do; upgrade requests go to the WebSocketService
// registered for that exact path. Boost.Asio/Beast live only in HttpServer.cpp.
// It runs `threads` network threads; accepted connections are dealt to them
// in turn and stay on theirs for life, with nothing shared between threads
// on the way of a message but the frames themselves.
//
//   HttpServer http(options);
//   http.addHandler("/api/", myHandler);          // before start()
//   http.addWebSocketService("/realtime", rooms); // one service per thread
//   if (auto r = http.start(); !r.ok) ...;        // binds; r.error says why not
//   http.run();                                   // until stop()
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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
  // A lagging receiver is dropped past this; each network thread holds its share.
  size_t queuedBytesTotal = 256 * 1024 * 1024;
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
  unsigned threads = 1;        // network threads, at least 1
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
  // Before start(). `path` is matched exactly ("/realtime"); `perThread`
  // holds one service per network thread (threadCount() of them), which must
  // outlive the server. The one-service form is for a one-thread server.
  void addWebSocketService(std::string path, std::vector<WebSocketService*> perThread);
  void addWebSocketService(std::string path, WebSocketService& service);
  unsigned threadCount() const;

  // Loads TLS files and binds. Refuses a non-loopback host without TLS,
  // because tokens and passwords would cross the network in the clear.
  [[nodiscard]] ListenResult start();
  // The bound address after start(), e.g. "127.0.0.1:41234".
  std::string boundAddress() const;
  uint16_t boundPort() const;
  bool usesTls() const;
  // Any thread, after start(). Reads the TLS certificate and key files again;
  // connections accepted from then on use them, open ones keep theirs. False
  // with the reason in `error` when they cannot be used: the old ones stay.
  [[nodiscard]] bool reloadTls(std::string& error);

  // Runs network thread 0 on the calling thread and the others on threads of
  // their own until stop(), then joins them. Handlers and services are
  // called on the thread of their connection.
  void run();
  // Any thread. Closes the listener and every connection; run() returns.
  void stop();
  // Any thread. Runs `task` on network thread `thread` (0 by default).
  void post(std::function<void()> task);
  void post(unsigned thread, std::function<void()> task);

  class Impl;  // defined in HttpServer.cpp; public only so its sessions can name it

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace ludo::server
