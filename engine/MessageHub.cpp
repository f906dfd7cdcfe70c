/*
 * Keeps the handlers in subscription order and calls them one after another on the publisher's own
 * stack, so Publish returns only after the last one has run.
 */
#include "engine/MessageHub.h"

#include <algorithm>

#include "engine/Device.h"

namespace ludo::engine {

MessageHub& MessageHub::current() { return Device::current().statics<MessageHub>(); }

MessageHub::Subscription MessageHub::Subscribe(Handler handler) {
  const Subscription id = next_++;
  entries_.push_back({id, std::move(handler)});
  return id;
}

void MessageHub::Unsubscribe(Subscription id) {
  std::erase_if(entries_, [id](const Entry& entry) { return entry.id == id; });
}

void MessageHub::Publish(const std::string& message) {
  // A handler may unsubscribe itself or others: work on the ids present now.
  std::vector<Subscription> ids;
  for (const auto& entry : entries_) ids.push_back(entry.id);
  for (Subscription id : ids) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& entry) { return entry.id == id; });
    if (it == entries_.end()) continue;
    // The copy keeps the function alive during the call: a handler that unsubscribes itself erases
    // its entry, and one that subscribes may move the stored entries.
    Handler handler = it->handler;
    handler(message);
  }
}

}  // namespace ludo::engine
