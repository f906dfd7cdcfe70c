// Remembers the local player's position in the room's player order, as the
// master announces it with room event 184, for the heartbeats of the match's
// connection watch (Pause). A persistent component, one per device, on an
// object of its own; a later duplicate destroys its object. Depends on the engine and the room client.
#pragma once

#include <string>

#include "engine/Component.h"
#include "platform/rooms/RoomListener.h"

namespace ludo {

namespace platform {
class RoomClient;
}

class ReferenceHolder : public engine::Component, public platform::RoomListener {
 public:
  // The live instance of the current device, or null.
  static ReferenceHolder*& instance();

  int PlayerIndexInPlayerList = 0;

  // Applies one 184 content: each ","-separated part equal to `localName`
  // sets PlayerIndexInPlayerList to its position (the last match wins; no
  // match leaves it as it was).
  void applyPlayerOrder(const std::string& order, const std::string& localName);

  void awake() override;
  void update() override;
  void onDestroy() override;
  void onEvent(uint8_t code, const protocol::Value& content, int32_t sender) override;

 private:
  void subscribe();

  platform::RoomClient* subscribed_ = nullptr;  // the client we listen to, if any
};

}  // namespace ludo
