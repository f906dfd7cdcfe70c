// A list of listeners invoked in the order they were added: Button::onClick,
// Toggle::onValueChanged and the game's own events use it.
// Depends on the standard library only.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace ludo::engine {

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  void addListener(Listener listener) { listeners_.push_back(std::move(listener)); }
  void removeAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }

  // Calls every listener present when the call began. A listener may add or
  // remove listeners; that takes effect from the next invoke.
  void invoke(Args... args) {
    auto snapshot = listeners_;
    for (auto& listener : snapshot) listener(args...);
  }

 private:
  std::vector<Listener> listeners_;
};

}  // namespace ludo::engine
