// One client WebSocket (ws:// or wss://) driven by an Asio io_context:
// connect, send binary frames in order, receive frames, close. Callbacks run
// on the io_context's thread. Used by the network room and chat clients and
// by the load generator. Boost.Beast stays inside WebSocketConnection.cpp.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace boost::asio {
class io_context;
}

namespace ludo::platform {

struct WebSocketUrl {
  bool tls = false;
  std::string host;
  std::string port;
  std::string path;
};

// "ws://127.0.0.1:8080/realtime", "wss://localhost:8443/chat"; nullopt otherwise.
[[nodiscard]] std::optional<WebSocketUrl> parseWebSocketUrl(std::string_view url);

struct WebSocketCallbacks {
  std::function<void()> opened;
  std::function<void(std::string frame)> received;
  // Once, when the connection ends or could not be opened (`wasOpen` false).
  std::function<void(bool wasOpen, std::string reason)> closed;
};

class WebSocketConnection {
 public:
  // Starts connecting. `caFile` names PEM certificates to trust for wss://
  // (empty: the system's). Peers are always verified, host name included.
  static std::shared_ptr<WebSocketConnection> open(boost::asio::io_context& io, const WebSocketUrl& url,
                                                   const std::string& caFile, WebSocketCallbacks callbacks);
  virtual ~WebSocketConnection() = default;

  // Any thread. Frames leave in call order once open; dropped after close.
  virtual void send(std::shared_ptr<const std::string> frame) = 0;
  // Any thread. Sends a close frame after the queued ones; `closed` follows.
  virtual void close() = 0;
};

}  // namespace ludo::platform
