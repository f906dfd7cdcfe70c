/*
 * Looks everything up afresh from the current device and keeps no state here, so callers must
 * handle null.
 */
#include "room/CurrentRoom.h"

#include "engine/Device.h"
#include "platform/rooms/RoomClient.h"
#include "platform/services/Services.h"

namespace ludo {

platform::RoomClient* roomClient() { return engine::Device::current().services().room.get(); }

const protocol::RoomSnapshot* currentRoom() {
  auto* client = roomClient();
  return client != nullptr && client->inRoom() ? client->room() : nullptr;
}

std::string localNickname(const platform::RoomClient& client) {
  if (const auto* me = client.localPlayer()) return me->nickname;
  return client.settings().nickname;
}

int& colourRotation() {
  // Being local to this function, the type gives the value a statics entry no other code can name.
  struct Rotation {
    int value = 0;
  };
  return engine::Device::current().statics<Rotation>().value;
}

}  // namespace ludo
