// The socket side of a network room or chat client: a worker thread running
// one WebSocket, keep-alive pings spread in time, a silence watch, and the
// background time-out. Every event reaches the owner through the device's
// MainThreadQueue, so the owner runs on the game thread only.
// Used by NetworkRoomClient and NetworkChatClient; Boost.Asio inside the .cpp.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "engine/MainThreadQueue.h"
#include "protocol/RoomModel.h"

namespace ludo::platform {

struct NetworkClientOptions {
  std::string url;     // "ws://127.0.0.1:PORT/realtime" or "wss://host:PORT/chat"
  std::string caFile;  // PEM file of trusted certificates for wss://; empty: the system's
  std::chrono::milliseconds pingInterval{2'000};
  std::chrono::milliseconds serverSilenceTimeout{15'000};  // nothing heard: ClientTimeout
};

class NetworkLink {
 public:
  struct Events {
    std::function<void()> opened;
    std::function<void(const std::string& frame)> received;
    std::function<void(protocol::DisconnectCause cause)> closed;  // once per open()
  };

  NetworkLink(engine::MainThreadQueue& queue, NetworkClientOptions options);
  ~NetworkLink();  // closes the socket and joins the worker; no events after this
  NetworkLink(const NetworkLink&) = delete;
  NetworkLink& operator=(const NetworkLink&) = delete;

  // Game thread. Opens a new connection; events of any earlier one stop.
  // `pingFrame` is what the keep-alive sends.
  void open(Events events, std::string pingFrame);
  void send(std::string frame);
  // Ends the connection; `closed(cause)` follows in a later frame.
  void close(protocol::DisconnectCause cause);
  void setBackgroundTimeout(std::chrono::milliseconds timeout);

 private:
  struct Worker;
  std::unique_ptr<Worker> worker_;
};

}  // namespace ludo::platform
