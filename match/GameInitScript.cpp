/*
 * Raises a single room event to the other devices when the owner's component starts.
 */
#include "match/GameInitScript.h"

#include "core/GameManager.h"
#include "platform/rooms/RoomClient.h"
#include "room/CurrentRoom.h"
#include "room/RoomEventCodes.h"

namespace ludo {

void GameInitScript::start() {
  if (!GameManager::Instance().roomOwner) return;
  auto* room = roomClient();
  // Without a client or a joined room the notice is dropped, not queued.
  if (room != nullptr && room->inRoom())
    room->raiseEvent(eventCode(RoomNotice::OwnerSceneStarted), protocol::Value{}, protocol::Receivers::Others);
}

}  // namespace ludo
