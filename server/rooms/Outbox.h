// What a service core wants sent: messages addressed to connections, in
// order, some marked to close the connection after they are written. The
// socket layer drains it after each call into the core. A message for many
// receivers is kept once; the messages of one take stay valid until the core
// is called again, and their storage is reused then, so relaying an event
// allocates nothing once the first few passes have warmed it.
// Standard library only.
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "server/net/WebSocketService.h"

namespace ludo::server {

enum class AfterSend { KeepOpen, Close };

template <class Message>
struct Delivery {
  ConnectionId to = 0;
  const Message* message = nullptr;  // valid until the next call into the core
  AfterSend after = AfterSend::KeepOpen;
};

template <class Message>
class Outbox {
 public:
  // A message holding an M to fill in and send, possibly to many; it reuses
  // the storage of a message of the same kind from an earlier pass.
  template <class M>
  Message& compose() {
    return slotOf(kindOf<M>(static_cast<Message*>(nullptr)), [] { return Message(std::in_place_type<M>); });
  }
  // Keeps `message` for sending, possibly to many.
  const Message& keep(Message message) {
    const size_t kind = message.index();
    Message& slot = slotOf(kind, [] { return Message(); });
    slot = std::move(message);
    return slot;
  }

  // Sends a message from keep() or compose().
  void sendKept(ConnectionId to, const Message& kept, AfterSend after = AfterSend::KeepOpen) {
    deliveries_.push_back({to, &kept, after});
  }
  void send(ConnectionId to, Message message, AfterSend after = AfterSend::KeepOpen) {
    sendKept(to, keep(std::move(message)), after);
  }
  // Everything queued since the last take, in order, into `out`, which lends
  // its storage to the next round.
  void takeInto(std::vector<Delivery<Message>>& out) {
    out.clear();
    out.swap(deliveries_);
    recycle_ = true;
  }
  std::vector<Delivery<Message>> take() {
    std::vector<Delivery<Message>> out;
    takeInto(out);
    return out;
  }
  bool empty() const { return deliveries_.empty(); }

 private:
  static constexpr size_t kKinds = std::variant_size_v<Message>;

  template <class M, class... Kinds>
  static constexpr size_t kindOf(std::variant<Kinds...>*) {
    size_t index = 0;
    bool found = false;
    ((found = found || std::is_same_v<M, Kinds>, index += found ? 0 : 1), ...);
    return index;
  }

  // Per kind of message a store whose entries stay where they are (a deque),
  // so the deliveries' pointers hold while more are added.
  template <class Make>
  Message& slotOf(size_t kind, Make make) {
    if (recycle_) {
      used_.fill(0);
      recycle_ = false;
    }
    auto& store = stores_[kind];
    if (used_[kind] == store.size()) store.push_back(make());
    return store[used_[kind]++];
  }

  std::vector<Delivery<Message>> deliveries_;
  std::array<std::deque<Message>, kKinds> stores_;
  std::array<size_t, kKinds> used_{};
  bool recycle_ = false;
};

}  // namespace ludo::server
