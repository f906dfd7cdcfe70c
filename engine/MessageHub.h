// A publish/subscribe hub for text messages, one per device: the online
// manager publishes a line when the lobby's room list changes, and the
// join-by-code dialog listens while it waits, writing what it hears to the
// log. Subscribers are called in the order they subscribed, inside Publish.
// Depends on engine/Device for the per-device instance.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace ludo::engine {

class MessageHub {
 public:
  using Handler = std::function<void(const std::string&)>;
  using Subscription = int;

  // The current device's hub.
  static MessageHub& current();

  // Adds `handler`; the returned id removes it again.
  Subscription Subscribe(Handler handler);
  // Removes the subscription; unknown ids are ignored. Safe inside a handler.
  void Unsubscribe(Subscription id);
  // Hands `message` to every subscriber present when the call starts.
  void Publish(const std::string& message);

 private:
  struct Entry {
    Subscription id;
    Handler handler;
  };
  std::vector<Entry> entries_;
  Subscription next_ = 1;
};

}  // namespace ludo::engine
