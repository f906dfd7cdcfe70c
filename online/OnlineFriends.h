// What the online manager asks of the friends side: to go online in the chat
// presence service once the realtime token is there, to load and show the
// friends list, and to send a challenge. The friends side (social/FriendsChat)
// implements it. The login and menu scenes' registration sets the maker; every
// online manager that awakes on the device then makes its friends side on its
// own object, which registers as the device's friends side for its lifetime.
// Depends on engine/Device.
#pragma once

#include <functional>
#include <string>

namespace ludo {

namespace engine {
class Object;
}

class OnlineFriends {
 public:
  virtual void connectToChat() = 0;
  virtual void GetPlayfabFriends() = 0;
  // False when the challenge could not be sent.
  virtual bool challengeFriend(const std::string& id, const std::string& message) = 0;

  // The current device's friends side, or null while none lives.
  static OnlineFriends*& current();
  // What an online manager adds to its object as it awakes; empty: no friends side.
  static std::function<void(engine::Object&)>& maker();

 protected:
  ~OnlineFriends() = default;
};

}  // namespace ludo
