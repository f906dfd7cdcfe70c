/*
 * Turns a seat count into a public search: the waiting room gets the count first, then a login is
 * asked for if the room client is absent or not connected, and last the random game starts.
 */
#include "menus/OnlineSearch.h"

#include <algorithm>
#include <cstdint>

#include "core/GameManager.h"
#include "menus/GameConfigrationController.h"
#include "online/ControlAvatars.h"
#include "online/FacebookManager.h"
#include "online/PlayFabManager.h"
#include "platform/rooms/RoomClient.h"
#include "room/CurrentRoom.h"

namespace ludo {

void startOnlineSearch(int seats) {
  // Out-of-range counts are bent, not refused: 1 becomes 2 and 6 becomes 4.
  seats = std::clamp(seats, 2, 4);
  GameManager& session = GameManager::Instance();
  // The waiting room counts its places by this number.
  GameConfigrationController::NumberOfPlayers() = static_cast<uint8_t>(seats);
  if (session.controlAvatars) session.controlAvatars->NumberOfPlayers = seats;
  platform::RoomClient* room = roomClient();
  if (room == nullptr || !room->isConnected()) FacebookManager::onlineManager().Login();
  FacebookManager::current().startRandomGame();
}

}  // namespace ludo
