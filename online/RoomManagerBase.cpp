// The room steps the two room managers share.
#include "online/RoomManagerBase.h"

#include <algorithm>

#include "engine/Device.h"
#include "platform/rooms/RoomClient.h"
#include "platform/rooms/SentOrLogged.h"
#include "platform/services/Services.h"
#include "room/CurrentRoom.h"
#include "room/RoomEventCodes.h"
#include "rules/BotScript.h"

namespace ludo {

// [SECTION] Lookups

std::string RoomManagerBase::matchPropertyOf(const SessionFields& session) {
  // The random join's filter and the created room both use this text, so any change to its format
  // must reach both sides or players of the same table stop finding each other.
  return std::string(toString(session.mode)) + std::string(toString(session.type)) +
         std::to_string(session.payoutCoins);
}

int RoomManagerBase::firstFreeSlot(const SessionFields& session) {
  const auto& ids = session.opponentsIDs;
  // Ids {"A", "", "C"} give slot 1.
  for (size_t i = 0; i < ids.size(); ++i)
    if (ids[i].empty()) return static_cast<int>(i);
  return 0;
}

// [SECTION] Listening

void RoomManagerBase::subscribe() {
  // Leaving the old client first also covers subscribing again to the same one, which would
  // otherwise be asked to add this listener twice.
  if (subscribed_ != nullptr) subscribed_->removeListener(*this);
  subscribed_ = roomClient();
  if (subscribed_ != nullptr) subscribed_->addListener(*this);
}

void RoomManagerBase::unsubscribe() {
  if (subscribed_ != nullptr) subscribed_->removeListener(*this);
  // Cleared so that a second call does nothing.
  subscribed_ = nullptr;
}

// [SECTION] Matchmaking

void RoomManagerBase::whenInLobby(const std::string& name, std::function<void()> action) {
  // The wait does not give up.
  if (isInLobby && isInMaster) {
    // A direct call may find the lobby ready while an earlier wait of the same name is still
    // pending; without this the action would run a second time.
    cancelInvoke(name);
    action();
    return;
  }
  // Each check that fails sets the next one under the same name, so a single cancelInvoke(name)
  // ends the chain. The lambda is mutable so the action can be moved out of it.
  invoke(name, kJoinPoll, [this, name, action = std::move(action)]() mutable { whenInLobby(name, std::move(action)); });
}

void RoomManagerBase::createPublicRoom(const SessionFields& session) {
  protocol::RoomOptions options;
  options.maxPlayers = static_cast<uint32_t>(std::max(session.requiredPlayers, 2));
  options.playerTtlMs = kPlayerTtlMs;
  options.emptyRoomTtlMs = kPublicEmptyRoomTtlMs;
  // The creator draws the bot script once and stores it in the room. Those who join read it back
  // in settleInJoinedRoom, so the devices share the same bot dice and delays.
  options.customProperties = {
      {"m", matchPropertyOf(session)},
      {"bt", rules::generateBotMoves(session.playerTime, device().random())},
      {"fp", int32_t{0}},
  };
  // "v" is listed without ever being set: rooms of clients that would set it stay apart.
  options.lobbyProperties = {"m", "v"};
  whenInLobby("CreateRoom", [this, options] {
    // Cleared just before the request, so takeCreatedRoom cannot return the name of an earlier
    // private room.
    requestedName_.clear();
    if (roomClient() != nullptr) platform::sentOrLogged(roomClient()->createRoom("", options), "The room creation");
  });
}

// [SECTION] Room steps

std::string RoomManagerBase::takeCreatedRoom(SessionFields& session) {
  roomOwner = true;
  session.roomOwner = true;
  session.currentPlayersCount = 1;
  // The service reports the creation before the join, so the room's name is the one asked for.
  const auto* snapshot = currentRoom();
  return snapshot != nullptr ? snapshot->name : requestedName_;
}

void RoomManagerBase::settleInJoinedRoom(SessionFields& session, const protocol::RoomSnapshot& snapshot) {
  const auto& props = snapshot.options.customProperties;
  // A missing or non-text "bt" leaves the session's present script in place.
  if (auto bt = props.find("bt"); bt != props.end())
    if (const auto* text = std::get_if<std::string>(&bt->second)) {
      const auto script = rules::extractBotMoves(*text);
      session.botDiceValues = script.botDiceValues;
      session.botDelays = script.botDelays;
    }
  // The default is set first, so a missing or wrongly typed "fp" means player 0 and not the value
  // of the last match.
  session.firstPlayerInGame = 0;
  if (auto fp = props.find("fp"); fp != props.end())
    if (const auto* first = std::get_if<int32_t>(&fp->second)) session.firstPlayerInGame = *first;
  // Others already in the room are added as they are announced: in a room of three the count
  // starts at 1 and two arrivals bring it to 3.
  session.currentPlayersCount = 1;

  if (snapshot.players.size() == 1) {
    session.roomOwner = true;
    WaitForNewPlayer();
  } else {
    hideRoomWhenFull(session);
  }
}

void RoomManagerBase::hideRoomWhenFull(const SessionFields& session) {
  if (const auto* snapshot = currentRoom())
    if (static_cast<int>(snapshot->players.size()) >= session.requiredPlayers)
      platform::sentOrLogged(roomClient()->setRoomVisible(false), "Hiding the full room");
}

std::optional<int> RoomManagerBase::noteDeparture(SessionFields& session, const std::string& nickname) {
  // Set whether or not the nickname holds a slot; only the returned number depends on the search
  // below.
  session.opponentDisconnected = true;
  session.invitationID.clear();
  const auto& ids = session.opponentsIDs;
  const auto it = std::find(ids.begin(), ids.end(), nickname);
  if (it == ids.end()) return std::nullopt;
  return static_cast<int>(it - ids.begin());
}

void RoomManagerBase::resetAfterLeaving(SessionFields& session) {
  roomOwner = false;
  session.roomOwner = false;
  session.resetAllData();
  // Comes after resetAllData so the count ends at 1 whatever the reset does to it.
  session.currentPlayersCount = 1;
}

void RoomManagerBase::applyPlayerCount(SessionFields& session, uint8_t code) {
  if (code == eventCode(EnumPhoton::Twoplayergame)) {
    session.requiredPlayers = 2;
    session.type = MyGameType::TwoPlayer;
  } else if (code == eventCode(EnumPhoton::Threeplayergame)) {
    // Only the number changes here; the session's type stays as it was.
    session.requiredPlayers = 3;
  }
}

void RoomManagerBase::swapSeats(SessionFields& session, const SeatOrder& order) {
  // The swaps run in list order, each on the result of the one before, and the indices are not
  // checked here. All three arrays move together because one slot describes one player: (0, 2)
  // turns A, B, C into C, B, A in each.
  for (const auto& [i, j] : order.swaps) {
    std::swap(session.opponentsIDs[i], session.opponentsIDs[j]);
    std::swap(session.opponentsNames[i], session.opponentsNames[j]);
    std::swap(session.opponentsAvatars[i], session.opponentsAvatars[j]);
  }
}

}  // namespace ludo
