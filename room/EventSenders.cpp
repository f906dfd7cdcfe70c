/*
 * Judges an event's sender by looking its actor number up in the current room; outside a room each
 * check fails, so acceptFromMaster logs the event and refuses it.
 */
#include "room/EventSenders.h"

#include "engine/Log.h"
#include "protocol/RoomModel.h"
#include "room/CurrentRoom.h"

namespace ludo {

const protocol::PlayerInfo* eventSender(int32_t sender) {
  const auto* room = currentRoom();
  return room != nullptr ? room->player(sender) : nullptr;
}

bool sentFromRoom(int32_t sender) { return eventSender(sender) != nullptr; }

bool sentByMaster(int32_t sender) {
  const auto* room = currentRoom();
  // A masterActor of 0 counts as no master, so sender 0 is refused even though the numbers match.
  return room != nullptr && room->masterActor != 0 && room->masterActor == sender;
}

bool sentByPlayer(int32_t sender, const std::string& nickname) {
  const auto* player = eventSender(sender);
  // An empty nickname matches nobody; otherwise a player with no nickname would pass for an empty
  // seat id.
  return player != nullptr && !nickname.empty() && player->nickname == nickname;
}

bool sentForSeat(int32_t sender, const std::string& seatId, bool seatIsBot) {
  return seatIsBot ? sentByMaster(sender) : sentByPlayer(sender, seatId);
}

void ignoreEvent(uint8_t code, int32_t sender, const std::string& reason) {
  engine::debugLogWarning("Ignored room event " + std::to_string(code) + " from actor " + std::to_string(sender) +
                          ": " + reason);
}

bool acceptFromMaster(uint8_t code, int32_t sender) {
  if (sentByMaster(sender)) return true;
  ignoreEvent(code, sender, "only the master client sends it");
  return false;
}

}  // namespace ludo
