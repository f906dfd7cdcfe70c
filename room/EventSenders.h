// Who sent a room event, as the room service stamped it (the sender's actor
// number), and the checks every event handler makes before it acts: a device
// may speak only for itself, a seat's rolls and moves come from that seat's
// player (a bot's from the master client), and the room-wide decisions come
// from the master client. Handlers that refuse an event write one log line
// through ignoreEvent and carry on. Depends on the online manager's room client.
#pragma once

#include <cstdint>
#include <string>

namespace ludo {

namespace protocol {
struct PlayerInfo;
}

// The player of the current room with actor number `sender`, or null when
// there is no room or nobody there has that number.
const protocol::PlayerInfo* eventSender(int32_t sender);
// Whether `sender` is a player of the current room.
bool sentFromRoom(int32_t sender);
// Whether `sender` is the current room's master client.
bool sentByMaster(int32_t sender);
// Whether `sender` is the room player whose nickname (account id) is `nickname`.
bool sentByPlayer(int32_t sender, const std::string& nickname);
// Whether `sender` may speak for the seat of `seatId`: that player itself, or
// for a bot seat the master client (bots play on every device, the master
// stands in for them).
bool sentForSeat(int32_t sender, const std::string& seatId, bool seatIsBot);

// Writes "Ignored room event <code> from actor <sender>: <reason>" to the log.
void ignoreEvent(uint8_t code, int32_t sender, const std::string& reason);
// Whether `sender` is the master client, as room-wide decisions need; an
// event `code` from anyone else is logged as ignored.
bool acceptFromMaster(uint8_t code, int32_t sender);

}  // namespace ludo
