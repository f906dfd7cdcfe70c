// What a service core wants sent: messages addressed to connections, in
// order, some marked to close the connection after they are written. The
// socket layer drains it after each call into the core. Standard library only.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "server/net/WebSocketService.h"

namespace ludo::server {

enum class AfterSend { KeepOpen, Close };

template <class Message>
struct Delivery {
  ConnectionId to = 0;
  std::shared_ptr<const Message> message;  // shared: one relayed event, many receivers
  AfterSend after = AfterSend::KeepOpen;
};

template <class Message>
class Outbox {
 public:
  void send(ConnectionId to, std::shared_ptr<const Message> message, AfterSend after = AfterSend::KeepOpen) {
    deliveries_.push_back({to, std::move(message), after});
  }
  void send(ConnectionId to, Message message, AfterSend after = AfterSend::KeepOpen) {
    send(to, std::make_shared<const Message>(std::move(message)), after);
  }
  // Everything queued since the last take, in order.
  std::vector<Delivery<Message>> take() { return std::exchange(deliveries_, {}); }
  // The same into `out`, which lends its storage to the next round: no allocation per pass.
  void takeInto(std::vector<Delivery<Message>>& out) {
    out.clear();
    out.swap(deliveries_);
  }
  bool empty() const { return deliveries_.empty(); }

 private:
  std::vector<Delivery<Message>> deliveries_;
};

}  // namespace ludo::server
