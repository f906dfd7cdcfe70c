// The online manager as far as the match reaches it today: the device's room
// client (one of its services), the REST component that takes fees and
// records results, the local account id and the room-owner flag, and the coin
// write of the player record.
// Registers itself in GameManager.playfabManager. Depends on the engine, the
// room client interface and accounts/PlayerRecordOperations.
#pragma once

#include <string>

#include "engine/Component.h"

namespace ludo {

namespace platform {
class RoomClient;
}
namespace protocol {
struct RoomSnapshot;
}
class APIManager;

class PlayFabManager : public engine::Component {
 public:
  APIManager* apiManager = nullptr;  // not owned; null: results are not reported
  std::string PlayFabId;             // the local account id
  bool roomOwner = false;

  // The current device's room client, or null when it has none.
  static platform::RoomClient* room();
  // The room that client is in, or null when there is none or it is not in one.
  static const protocol::RoomSnapshot* currentRoom();
  // The local player's nickname on `client` (its account id): its entry in
  // the room, else the nickname it joins with.
  static std::string localNickname(const platform::RoomClient& client);

  // Adds `count` coins (negative spends) to the local player's record.
  void addCoinsRequest(int count);

  // The first instance registers itself in GameManager.playfabManager and
  // survives scene loads; a later one destroys its own object.
  void awake() override;
  void onDestroy() override;
};

}  // namespace ludo
