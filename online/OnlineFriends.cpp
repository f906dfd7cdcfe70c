/*
 * Keeps the friends side and its maker in the current device's storage, the maker under a struct
 * type of its own.
 */
#include "online/OnlineFriends.h"

#include "engine/Device.h"

namespace ludo {

OnlineFriends*& OnlineFriends::current() { return engine::Device::current().statics<OnlineFriends*>(); }

std::function<void(engine::Object&)>& OnlineFriends::maker() {
  struct Maker {
    std::function<void(engine::Object&)> make;
  };
  return engine::Device::current().statics<Maker>().make;
}

}  // namespace ludo
