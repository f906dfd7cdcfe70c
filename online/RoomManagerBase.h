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
  // A private room goes with its last active player (the service's default),
  // so its owner can open the room of the same name again as soon as a match
  // is over (a match ends by leaving the service, which holds a place).
  static constexpr uint32_t kPrivateEmptyRoomTtlMs = 0;
  // A random join that found no room looks once more after a pause drawn
  // from this range (seconds) before it makes a room of its own.
  static constexpr float kLookAgainMin = 0.3f;
  static constexpr float kLookAgainMax = 2.0f;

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

  // Fills the free opponent slots of the manager's session with bots, one
  // after another (AddBot); nothing while the room already holds the players
  // the session wants. The master tells the room (StartWithBots) first.
  void AddBots();
  // The player cancelled the search: a join still waiting for the lobby, or
  // a second look pending, is dropped.
  void stopSearch() {
    cancelInvoke("JoinRandom");
    cancelInvoke("LookAgain");
    lookedAgain_ = false;
  }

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
  // A random join found no room. Two players who search at the same moment
  // both get that answer; were both to make a room, each would wait alone
  // and play bots. So the first such answer of a search runs `lookAgain`
  // after a pause of its own (the one who looks later finds the other's
  // room), and only the second makes the room. The pause follows from the
  // device's seed, so two devices wait differently while the device's random
  // source, which the match draws from, is left alone.
  void noRoomToJoin(const SessionFields& session, std::function<void()> lookAgain);
  // A search that ended in a room: the next one looks again first.
  void searchSettled() { lookedAgain_ = false; }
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

  // The session this manager seats its players and bots in.
  virtual SessionFields& session() const = 0;
  // Seats bot `slot` after slot + up to 0.9 seconds: any built-in avatar but
  // the last, the id "_BOT<slot>" and botName(slot); then botArrived.
  void AddBot(int slot);
  // The name bot `slot` shows: each manager's own rule.
  virtual std::string botName(int slot) = 0;
  // A bot took its place: the waiting room counts it, or the manager does.
  virtual void botArrived(int slot, const std::string& id) = 0;

  platform::RoomClient* subscribed_ = nullptr;  // the client we listen to
  std::string requestedName_;                   // the name of the room last asked for (empty: the service names it)
  bool lookedAgain_ = false;                    // this search's random join already looked a second time
};

}  // namespace ludo
