// The room as the match, the menus and the REST component reach it: the
// current device's room client, the room it is in, the local player's
// nickname there and the colour rotation the seating gave this device. The
// room managers (online/) move the client between rooms; everything else only
// looks through these. Depends on the engine's device and the room client.
#pragma once

#include <string>

namespace ludo {

namespace platform {
class RoomClient;
}
namespace protocol {
struct RoomSnapshot;
}

// The current device's room client (one of its services), or null when it has none.
platform::RoomClient* roomClient();
// The room that client is in, or null when there is none or it is not in one.
const protocol::RoomSnapshot* currentRoom();
// The local player's nickname on `client` (its account id): its entry in
// the room, else the nickname it joins with.
std::string localNickname(const platform::RoomClient& client);
// This device's colour rotation (0..3), set by the seating event; the match
// screen reads it as GameGUIController::rotation().
int& colourRotation();

}  // namespace ludo
