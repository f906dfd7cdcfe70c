// A list of listeners invoked in the order they were added: Button::onClick,
// Toggle::onValueChanged and the game's own events use it. A listener added
// with an owner's Lifetime (a component's lifetime()) is removed once the
// owner is gone. Depends on engine/Lifetime.h.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/Lifetime.h"

namespace ludo::engine {

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  void addListener(Listener listener) { listeners_.push_back({std::move(listener), {}, false}); }
  // Adds a listener that lasts as long as `owner`: it is not called, and no
  // longer counted, once the owner's lifetime has ended.
  void addListener(const Lifetime& owner, Listener listener) {
    listeners_.push_back({std::move(listener), owner.watch(), true});
  }
  void removeAllListeners() { listeners_.clear(); }
  size_t listenerCount() const {
    size_t count = 0;
    for (const auto& entry : listeners_) count += entry.live() ? 1 : 0;
    return count;
  }

  // Calls every listener present when the call began. A listener may add or
  // remove listeners; that takes effect from the next invoke. One whose owner
  // an earlier listener destroyed is skipped.
  void invoke(Args... args) {
    std::erase_if(listeners_, [](const Entry& entry) { return !entry.live(); });
    auto snapshot = listeners_;
    for (auto& entry : snapshot)
      if (entry.live()) entry.listener(args...);
  }

 private:
  struct Entry {
    Listener listener;
    std::weak_ptr<const void> owner;
    bool owned;
    bool live() const { return !owned || !owner.expired(); }
  };
  std::vector<Entry> listeners_;
};

}  // namespace ludo::engine
