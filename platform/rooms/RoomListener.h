// Receiver of a RoomClient's callbacks. Every method has an empty default so a
// component overrides only what it handles. Called on the game thread, inside
// the owning device's frame. Depends on protocol/RoomModel.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/RoomModel.h"

namespace ludo::platform {

enum class RoomClientState : uint8_t;

class RoomListener {
 public:
  virtual ~RoomListener() = default;

  virtual void onStateChanged(RoomClientState /*previous*/, RoomClientState /*current*/) {}
  // Authenticated; also again after every left room.
  virtual void onConnectedToMaster() {}
  virtual void onDisconnected(protocol::DisconnectCause /*cause*/) {}

  virtual void onJoinedLobby() {}
  virtual void onLeftLobby() {}
  // The full list of visible rooms, on lobby join and whenever it changes (coalesced).
  virtual void onRoomListUpdate(const std::vector<protocol::RoomInfo>& /*rooms*/) {}

  // Creation succeeded; onJoinedRoom follows at once.
  virtual void onCreatedRoom() {}
  virtual void onCreateRoomFailed(protocol::ErrorCode /*code*/, const std::string& /*message*/) {}
  virtual void onJoinedRoom() {}
  virtual void onJoinRoomFailed(protocol::ErrorCode /*code*/, const std::string& /*message*/) {}
  virtual void onJoinRandomFailed(protocol::ErrorCode /*code*/, const std::string& /*message*/) {}
  virtual void onLeftRoom() {}

  // A new player, or an inactive one who rejoined (same actor number).
  virtual void onPlayerEnteredRoom(const protocol::PlayerInfo& /*player*/) {}
  // The player left (gone from the list) or dropped (still listed with
  // active = false); a dropped player who did not come back within the
  // time-to-live is reported again once it is gone from the list.
  virtual void onPlayerLeftRoom(const protocol::PlayerInfo& /*player*/) {}
  virtual void onMasterClientSwitched(const protocol::PlayerInfo& /*newMaster*/) {}

  virtual void onRoomPropertiesUpdate(const protocol::Properties& /*changed*/) {}
  virtual void onPlayerPropertiesUpdate(const protocol::PlayerInfo& /*player*/,
                                        const protocol::Properties& /*changed*/) {}

  // A room event; `sender` is the sender's actor number.
  virtual void onEvent(uint8_t /*code*/, const protocol::Value& /*content*/, int32_t /*sender*/) {}

  // The service refused an operation that has no callback of its own
  // (an event, a property change) — e.g. sent while not in a room.
  virtual void onOperationFailed(protocol::ErrorCode /*code*/, const std::string& /*message*/) {}
};

}  // namespace ludo::platform
