// The socket side of a network room or chat client: a worker thread running
// one WebSocket, the frames of its protocol cut out and decoded, keep-alive
// pings spread in time, a silence watch, and the background time-out. Every
// event reaches the owner through the device's MainThreadQueue, so the owner
// runs on the game thread only.
// Used by NetworkRoomClient and NetworkChatClient; Boost.Asio inside the .cpp.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/MainThreadQueue.h"
#include "protocol/FrameCodec.h"
#include "protocol/RoomModel.h"

namespace ludo::platform {

struct NetworkClientOptions {
  std::string url;     // "ws://127.0.0.1:PORT/realtime" or "wss://host:PORT/chat"
  std::string caFile;  // PEM file of trusted certificates for wss://; empty: the system's
  std::chrono::milliseconds pingInterval{2'000};
  std::chrono::milliseconds serverSilenceTimeout{15'000};  // nothing heard: ClientTimeout
};

// What the owner hears of one connection whose replies are `Reply` frames.
template <class Reply>
struct LinkEvents {
  std::function<void()> opened;
  std::function<void(const Reply& reply)> received;             // each reply, in order
  std::function<void(protocol::DisconnectCause cause)> closed;  // once per open()
};

class NetworkLink {
 public:
  NetworkLink(engine::MainThreadQueue& queue, NetworkClientOptions options);
  ~NetworkLink();  // closes the socket and joins the worker; no events after this
  NetworkLink(const NetworkLink&) = delete;
  NetworkLink& operator=(const NetworkLink&) = delete;

  // Game thread. Opens a new connection; events of any earlier one stop.
  // Each message is cut into frames and each frame read with `decode`; a
  // message or frame that does not parse ends the connection with
  // ProtocolError, and a reply of a kind this side does not know (from a
  // newer server) is skipped. `ping` is what the keep-alive sends.
  template <class Request, class Reply>
  void open(LinkEvents<Reply> events, protocol::Decoded<Reply> (*decode)(std::string_view frame), const Request& ping);
  void send(std::string frame);
  // Ends the connection; `closed(cause)` follows in a later frame.
  void close(protocol::DisconnectCause cause);
  void setBackgroundTimeout(std::chrono::milliseconds timeout);
  // Game thread. Where the next open() connects.
  void setUrl(std::string url);
  const std::string& url() const;

 private:
  struct Events {
    std::function<void()> opened;
    std::function<void(const std::string& message)> received;
    std::function<void(protocol::DisconnectCause cause)> closed;
  };
  void openRaw(Events events, std::string pingFrame);

  struct Worker;
  std::unique_ptr<Worker> worker_;
};

template <class Request, class Reply>
void NetworkLink::open(LinkEvents<Reply> events, protocol::Decoded<Reply> (*decode)(std::string_view frame),
                       const Request& ping) {
  Events raw;
  raw.opened = std::move(events.opened);
  raw.received = [this, decode, received = std::move(events.received)](const std::string& message) {
    std::vector<std::string_view> frames;
    if (!protocol::splitFrames(message, frames)) {
      close(protocol::DisconnectCause::ProtocolError);
      return;
    }
    for (const auto frame : frames) {
      auto decoded = decode(frame);
      if (decoded.status == protocol::DecodeStatus::Malformed) {
        close(protocol::DisconnectCause::ProtocolError);
        return;
      }
      if (decoded.status == protocol::DecodeStatus::Ok) received(*decoded.message);
    }
  };
  raw.closed = std::move(events.closed);
  openRaw(std::move(raw), protocol::encodeFrame(ping));
}

}  // namespace ludo::platform
