// The load generator's client WebSocket (ws:// on loopback only): a
// non-blocking socket on an EpollLoop, the HTTP upgrade, binary messages out
// (masked, as clients must) and in. Received messages are handed over as
// views into the read buffer, sends go straight to the socket: one system
// call per message each way, nothing allocated per message once warm.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "bench/rooms/EpollLoop.h"

namespace ludo::loadgen {

struct LeanWebSocketCallbacks {
  std::function<void()> opened;
  // One whole binary message; the view lasts until the callback returns.
  std::function<void(std::string_view message)> received;
  // Once, when the connection ends or could not be opened.
  std::function<void(std::string reason)> closed;
};

class LeanWebSocket final : public Watcher {
 public:
  // Starts connecting to HOST:PORT (an IPv4 address) and asks for `path`;
  // `closed` may come before this returns, when the socket cannot be made.
  LeanWebSocket(EpollLoop& loop, const std::string& host, uint16_t port, std::string path,
                LeanWebSocketCallbacks callbacks);
  ~LeanWebSocket() override;

  // Queues one binary message; dropped unless open.
  void send(std::string_view payload);
  // Closes at once (the server sees the connection end); `closed` is not called.
  void close();

  void onReady(uint32_t events) override;

 private:
  enum class State { Connecting, Upgrading, Open, Closed };

  void fail(const std::string& reason);
  void flush();
  void readSome();
  // Uses what it can of `data` (the upgrade reply, whole frames); returns how many bytes.
  size_t consume(std::string_view data);
  void sendFrame(uint8_t opcode, std::string_view payload);

  EpollLoop& loop_;
  int fd_ = -1;
  State state_ = State::Connecting;
  std::string host_, path_;
  uint16_t port_;
  LeanWebSocketCallbacks callbacks_;
  std::string in_;       // bytes read and not yet used
  size_t inStart_ = 0;   // where the unused bytes begin in in_
  std::string out_;      // bytes the socket did not take yet
  std::string message_;  // a fragmented message being put together
  bool wantWrite_ = false;
};

}  // namespace ludo::loadgen
