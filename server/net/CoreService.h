// Puts a service core (RoomServer, ChatServer) behind a WebSocket path: frames
// in go to the core with the current time, the core's outbox goes out to the
// peers, each distinct message encoded once however many receive it.
// Used by ServerApp; depends on WebSocketService.h and the core's headers.
#pragma once

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "protocol/FrameCodec.h"
#include "protocol/RealtimeToken.h"
#include "server/net/WebSocketService.h"

namespace ludo::server {

template <class Core>
class CoreService final : public WebSocketService {
 public:
  template <class... Args>
  explicit CoreService(Args&&... args) : core_(std::forward<Args>(args)...) {}

  void onOpen(ConnectionId id, WebSocketPeers& peers, const std::string&) override {
    peers_ = &peers;
    core_.open(id, now());
    flush();
  }
  void onMessage(ConnectionId id, std::string_view message) override {
    const auto at = now();
    if (protocol::splitFrames(message, frames_)) {
      for (const auto frame : frames_) core_.receiveFrame(id, frame, at);
    } else {
      core_.receiveFrame(id, message, at);  // not even msgpack: the core refuses it
    }
    flush();
  }
  void onOversizedMessage(ConnectionId id) override {
    core_.refuseOversized(id, now());
    flush();
  }
  void onClose(ConnectionId id) override {
    core_.closed(id, now());
    flush();
  }
  void onTick() override {
    core_.tick(now());
    flush();
  }

  Core& core() { return core_; }

 private:
  static protocol::WallClock::time_point now() { return protocol::WallClock::now(); }

  void flush() {
    core_.outbox().takeInto(deliveries_);
    if (!peers_ || deliveries_.empty()) return;
    // A relay's deliveries come together; the few distinct messages of a pass are looked up in a short list.
    for (auto& d : deliveries_) {
      auto known =
          std::find_if(encoded_.begin(), encoded_.end(), [&](const auto& e) { return e.first == d.message.get(); });
      if (known == encoded_.end())
        known = encoded_.insert(
            encoded_.end(), {d.message.get(), std::make_shared<const std::string>(protocol::encodeFrame(*d.message))});
      peers_->send(d.to, known->second);
      if (d.after == AfterSend::Close) peers_->close(d.to);
    }
    encoded_.clear();
    deliveries_.clear();  // the messages go now; the list keeps its room
  }

  Core core_;
  WebSocketPeers* peers_ = nullptr;
  std::vector<std::string_view> frames_;
  decltype(std::declval<Core&>().outbox().take()) deliveries_;  // reused from pass to pass
  std::vector<std::pair<const void*, std::shared_ptr<const std::string>>> encoded_;
};

}  // namespace ludo::server
