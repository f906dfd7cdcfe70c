// What each test connection received from a server core, kept per connection
// until a test takes it. The room and chat harnesses derive from it, so take
// and takeOf read the same in every core test. Depends on server/net for ConnectionId.
#pragma once

#include <map>
#include <utility>
#include <variant>
#include <vector>

#include "server/net/WebSocketService.h"

namespace ludo::server::testing {

template <class Reply>
class ReplyInboxes {
 public:
  // Everything `id` received since the last call, then forgets it.
  std::vector<Reply> take(ConnectionId id) { return std::exchange(inbox_[id], {}); }
  // The same, only the replies of type M.
  template <class M>
  std::vector<M> takeOf(ConnectionId id) {
    std::vector<M> out;
    for (auto& r : take(id))
      if (auto* m = std::get_if<M>(&r)) out.push_back(*m);
    return out;
  }

 protected:
  void deliver(ConnectionId to, const Reply& reply) { inbox_[to].push_back(reply); }
  std::vector<Reply>& inboxOf(ConnectionId id) { return inbox_[id]; }

 private:
  std::map<ConnectionId, std::vector<Reply>> inbox_;
};

}  // namespace ludo::server::testing
