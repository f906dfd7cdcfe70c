// What the standard online manager (PlayFabManager) and the real-money room
// manager (PhotonNetworkManager_RMG) share: the lobby flags, the built-in
// avatars, the listening to the device's room client, the wait for the lobby,
// the public room, and the room steps both take on their own session state
// (GameManager, GameManager_RMG), which each passes in. Each manager keeps
// its callbacks and what its flow does differently.
// Depends on the engine, the room client and core/SessionFields.h.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/SessionFields.h"
#include "engine/Component.h"
#include "online/SeatOrder.h"
#include "platform/rooms/RoomListener.h"

namespace ludo {

namespace platform {
class RoomClient;
}
namespace protocol {
struct RoomSnapshot;
}

class RoomManagerBase : public engine::Component, public platform::RoomListener {
 public:
  static constexpr double kJoinPoll = 0.05;        // seconds between lobby checks of join and create
  static constexpr double kWaitForPlayers = 10.0;  // Waitfor10
  static constexpr uint32_t kPlayerTtlMs = 30000;  // a dropped player keeps the place this long
  // A public room whose players are all away at once (a fault on the service's
  // side) keeps their places as long as each would be kept alone.
  static constexpr uint32_t kPublicEmptyRoomTtlMs = kPlayerTtlMs;

  // [SECTION] State
  std::vector<SpriteRef> avatarSprites;  // the built-in avatars, by number
  bool isInMaster = false;
  bool isInLobby = false;
  bool roomOwner = false;

  // "m" of the session's table: mode name, type name and payoutCoins.
  static std::string matchPropertyOf(const SessionFields& session);
  // The lowest opponent slot of `session` without an id; 0 when all are taken.
  static int firstFreeSlot(const SessionFields& session);

  // What the waiting room asks of its manager, each manager its own way:
  // the waits for more players on the master client, the match start, and
  // the end of a lonely wait.
  virtual void WaitForNewPlayer() = 0;
  virtual void StartGame() = 0;
  virtual void CancelWaitingForPlayer() = 0;

 protected:
  // Listens to the device's current room client instead of the one before.
  void subscribe();
  // Stops listening; for onDestroy.
  void unsubscribe();
  // Runs `action` once the device is on the service and in its lobby:
  // checked at once and then every kJoinPoll seconds under the timer `name`.
  void whenInLobby(const std::string& name, std::function<void()> action);
  // A public room for the session's table, named by the service, with the
  // shared bot script ("bt") and the first player ("fp").
  void createPublicRoom(const SessionFields& session);
  // The creator's side of a new room; returns the room's name, or the one
  // asked for while the join has not completed yet.
  std::string takeCreatedRoom(SessionFields& session);
  // A room just joined: reads its bot script and first player into the
  // session and counts the local player alone; then, alone in the room, owns
  // it and waits for others, else hides the room once it is full.
  void settleInJoinedRoom(SessionFields& session, const protocol::RoomSnapshot& snapshot);
  // Hides the room from random joins once it holds the session's players.
  static void hideRoomWhenFull(const SessionFields& session);
  // Notes a departure in the session; the slot of `nickname`, if it had one.
  static std::optional<int> noteDeparture(SessionFields& session, const std::string& nickname);
  // The session after leaving the room: no owner, the between-match reset, one player.
  void resetAfterLeaving(SessionFields& session);
  // Events 186 and 187 from the master: its wait ended with two or three
  // players, and the match starts with that many.
  static void applyPlayerCount(SessionFields& session, uint8_t code);
  // Puts the session's opponent slots (ids, names, pictures) into seat order.
  static void swapSeats(SessionFields& session, const SeatOrder& order);

  platform::RoomClient* subscribed_ = nullptr;  // the client we listen to
  std::string requestedName_;                   // the name of the room last asked for (empty: the service names it)
};

}  // namespace ludo
