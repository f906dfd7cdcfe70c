// The listeners of one client, safe against adding or removing while a
// callback runs: each call goes only to listeners still registered at that
// moment. Game thread only. Standard library only.
#pragma once

#include <algorithm>
#include <vector>

namespace ludo::platform {

template <class Listener>
class ListenerList {
 public:
  void add(Listener& l) {
    if (std::find(items_.begin(), items_.end(), &l) == items_.end()) items_.push_back(&l);
  }
  void remove(Listener& l) { std::erase(items_, &l); }

  template <class Call>
  void each(Call&& call) {
    const auto snapshot = items_;
    for (Listener* l : snapshot)
      if (std::find(items_.begin(), items_.end(), l) != items_.end()) call(*l);
  }

 private:
  std::vector<Listener*> items_;
};

}  // namespace ludo::platform
