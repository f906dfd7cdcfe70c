// State changes follow the service's answers, never the calls: a call only
// moves to a transition state (Joining, Leaving, ...) and the reply decides
// where it ends, so every implementation reports the same sequence.
#include "platform/rooms/SessionRoomClient.h"

#include <algorithm>

namespace ludo::platform {

using namespace protocol;

namespace {
// Events kept for sending again after a rejoin; a longer absence loses the oldest.
constexpr size_t kRaisedKept = 512;
}  // namespace

// [SECTION] Connection

bool SessionRoomClient::connect(const RoomConnectSettings& settings) {
  // Refused during a handshake or a live connection, which leaves the settings in use untouched.
  if (state_ != RoomClientState::Disconnected) return false;
  settings_ = settings;
  // Marks an attempt, not a success, so reconnect() also works after a first connection that
  // failed.
  everConnected_ = true;
  cause_ = DisconnectCause::None;
  announcedCause_ = DisconnectCause::None;
  // Set before opening, since transportOpened() ignores a transport that opens in a state other
  // than Connecting, relocation aside.
  setState(RoomClientState::Connecting);
  openTransport();
  return true;
}

bool SessionRoomClient::reconnect() {
  if (!everConnected_) return false;
  // Uses the settings as they stand now, including a nickname changed since the last connect().
  return connect(settings_);
}

void SessionRoomClient::disconnect() {
  // Runs before the state check on purpose: after a lost connection the client is already
  // Disconnected, and this call must still end the holding of events for the old room.
  forgetRoom();  // leaving on purpose: nothing to pick up later
  if (state_ == RoomClientState::Disconnected || state_ == RoomClientState::Disconnecting) return;
  announcedCause_ = DisconnectCause::DisconnectByClient;
  setState(RoomClientState::Disconnecting);
  closeTransport();
}

void SessionRoomClient::transportOpened() {
  // A move to another node authenticates again but stays in Joining, so listeners see no extra
  // state change.
  if (relocation_ && state_ == RoomClientState::Joining) {
    sendRequest(Authenticate{settings_.appId, settings_.appVersion, settings_.userId, settings_.authParameters,
                             settings_.nickname});
    return;
  }
  if (state_ != RoomClientState::Connecting) return;
  setState(RoomClientState::Authenticating);
  sendRequest(Authenticate{settings_.appId, settings_.appVersion, settings_.userId, settings_.authParameters,
                           settings_.nickname});
}

void SessionRoomClient::transportClosed(DisconnectCause cause) {
  if (state_ == RoomClientState::Disconnected) return;
  // What the service said before closing explains the close better than the socket can.
  cause_ = announcedCause_ != DisconnectCause::None ? announcedCause_ : cause;
  // Must read room_ before it is reset below. A drop while Joining has no room_, so a name kept
  // from an earlier loss survives and the rejoin can be tried again.
  if (room_ && cause_ != DisconnectCause::DisconnectByClient) resumableRoom_ = room_->name;
  relocation_.reset();
  room_.reset();
  roomList_.clear();
  // The mirror and the lists are emptied first, so callbacks find no room and no stale room list.
  setState(RoomClientState::Disconnected);
  listeners_.each([&](RoomListener& l) { l.onDisconnected(cause_); });
}

void SessionRoomClient::transportReceived(const RoomReply& reply) {
  if (state_ == RoomClientState::Disconnected) return;
  // Overload resolution picks the handler by reply type, so a new kind of reply needs its own
  // onReply().
  std::visit([&](const auto& m) { onReply(m); }, reply);
}

void SessionRoomClient::setState(RoomClientState next) {
  if (next == state_) return;
  const auto previous = state_;
  // Stored before the callbacks, so state() agrees with what listeners are told.
  state_ = next;
  listeners_.each([&](RoomListener& l) { l.onStateChanged(previous, next); });
}

void SessionRoomClient::onReply(const Authenticated&) {
  if (relocation_ && state_ == RoomClientState::Joining) {
    // On the room's node now: the join goes on there, unseen by the game.
    if (!localProperties_.empty()) sendRequest(SetPlayerProperties{localProperties_});
    // The properties go out ahead of this join, so the new node has them before it handles the
    // request.
    sendRequest(*relocation_);
    relocation_.reset();
    return;
  }
  if (state_ != RoomClientState::Authenticating) return;
  // Sent before listeners hear of the connection, so a join started from a callback follows the
  // properties.
  if (!localProperties_.empty()) sendRequest(SetPlayerProperties{localProperties_});
  setState(RoomClientState::ConnectedToMaster);
  listeners_.each([](RoomListener& l) { l.onConnectedToMaster(); });
}

// Changes no state; transportClosed() uses the cause when the connection really ends.
void SessionRoomClient::onReply(const Disconnect& m) { announcedCause_ = m.cause; }

// [SECTION] Lobby

bool SessionRoomClient::joinLobby() {
  // The state waits for LobbyJoined, so two quick calls send two requests; the second answer then
  // finds InLobby and is ignored.
  if (state_ != RoomClientState::ConnectedToMaster) return false;
  sendRequest(JoinLobby{});
  return true;
}

bool SessionRoomClient::leaveLobby() {
  if (state_ != RoomClientState::InLobby) return false;
  sendRequest(LeaveLobby{});
  return true;
}

void SessionRoomClient::onReply(const LobbyJoined&) {
  if (state_ != RoomClientState::ConnectedToMaster) return;
  setState(RoomClientState::InLobby);
  listeners_.each([](RoomListener& l) { l.onJoinedLobby(); });
}

void SessionRoomClient::onReply(const LobbyLeft&) {
  if (state_ != RoomClientState::InLobby) return;
  roomList_.clear();
  setState(RoomClientState::ConnectedToMaster);
  listeners_.each([](RoomListener& l) { l.onLeftLobby(); });
}

void SessionRoomClient::onReply(const RoomList& m) {
  // Each list replaces the previous one whole, so a room missing from it is gone.
  roomList_ = m.rooms;
  listeners_.each([&](RoomListener& l) { l.onRoomListUpdate(roomList_); });
}

// [SECTION] Rooms

bool SessionRoomClient::readyForRooms() const {
  return state_ == RoomClientState::ConnectedToMaster || state_ == RoomClientState::InLobby;
}

// Common start of create, join, rejoin and random join. It records what was asked before the state
// changes, because the answer may be a failure or a redirect that no longer tells.
bool SessionRoomClient::beginJoin(RoomRequest request) {
  if (!readyForRooms()) return false;
  resuming_ = false;
  // Where failJoin() returns to: a join begun in the lobby that fails goes back to InLobby.
  stateBeforeJoin_ = state_;
  const auto* byName = std::get_if<JoinRoom>(&request);
  // Create and random requests count as a plain Join here, which matters if the service redirects
  // them to a room by name.
  joinMode_ = byName ? byName->mode : JoinMode::Join;
  joinOperation_ = std::visit(
      [](const auto& m) {
        using M = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<M, CreateRoom>) return Operation::CreateRoom;
        if constexpr (std::is_same_v<M, JoinRandomRoom>) return Operation::JoinRandomRoom;
        return Operation::JoinRoom;
      },
      request);
  setState(RoomClientState::Joining);
  sendRequest(request);
  return true;
}

bool SessionRoomClient::createRoom(const std::string& name, const RoomOptions& options) {
  return beginJoin(CreateRoom{name, options});
}
bool SessionRoomClient::joinRoom(const std::string& name) { return beginJoin(JoinRoom{name, JoinMode::Join}); }
bool SessionRoomClient::rejoinRoom(const std::string& name) {
  // Only the room just lost can be resumed. With "a" lost after event 40, rejoining "a" sends 40
  // so the service can continue from there; rejoining "b" sends no number and starts afresh.
  const bool resume = !resumableRoom_.empty() && name == resumableRoom_;
  if (!beginJoin(JoinRoom{name, JoinMode::Rejoin, resume ? std::optional<uint64_t>(lastEventSeq_) : std::nullopt}))
    return false;
  // Has to follow beginJoin(), which clears the flag for every new join.
  resuming_ = resume;
  return true;
}
bool SessionRoomClient::joinRandomRoom(const Properties& expected, uint32_t maxPlayers) {
  return beginJoin(JoinRandomRoom{expected, maxPlayers});
}

bool SessionRoomClient::leaveRoom() {
  if (state_ != RoomClientState::InRoom) return false;
  // room_ is kept until RoomLeft arrives, so room() still answers while Leaving.
  setState(RoomClientState::Leaving);
  sendRequest(LeaveRoom{});
  return true;
}

void SessionRoomClient::onReply(const RoomCreated&) {
  // The state stays Joining, as RoomJoined is what completes the entry.
  if (state_ != RoomClientState::Joining) return;
  listeners_.each([](RoomListener& l) { l.onCreatedRoom(); });
}

void SessionRoomClient::onReply(const RoomJoined& m) {
  if (state_ != RoomClientState::Joining) return;
  room_ = m.room;
  roomList_.clear();  // a room member is out of the lobby
  // Compares our numbering with the room's: with events 5, 6 and 7 kept and lastRaisedSeq 5, only
  // 6 and 7 are sent again. raisedSeq_ is left alone, since events held during the absence have
  // already advanced it.
  if (resuming_) {
    // Back in the room we lost: what the room did not relay goes now, before
    // anything new; what we missed follows from the service.
    for (const auto& event : raised_)
      if (event.seq > m.lastRaisedSeq) sendRequest(event);
  } else {
    // A fresh entry drops events kept for an earlier room, which must not leak into this one. With
    // lastRaisedSeq 12, the next event raised becomes 13.
    raised_.clear();
    lastEventSeq_ = m.lastEventSeq;
    raisedSeq_ = m.lastRaisedSeq;  // a place given back counts on from where the room is
  }
  resuming_ = false;
  // Set again only by the next lost connection; a failed join leaves it, so the rejoin can be
  // repeated.
  resumableRoom_.clear();
  setState(RoomClientState::InRoom);
  listeners_.each([](RoomListener& l) { l.onJoinedRoom(); });
}

void SessionRoomClient::onReply(const RoomLeft&) {
  if (state_ != RoomClientState::Leaving) return;
  room_.reset();
  // Empties raised_ too, so events of the room just left are never sent again.
  forgetRoom();
  setState(RoomClientState::ConnectedToMaster);
  listeners_.each([](RoomListener& l) { l.onLeftRoom(); });
  listeners_.each([](RoomListener& l) { l.onConnectedToMaster(); });
}

void SessionRoomClient::onReply(const OperationFailed& m) {
  const bool joinFailure = m.operation == Operation::CreateRoom || m.operation == Operation::JoinRoom ||
                           m.operation == Operation::JoinRandomRoom;
  // Other refusals that arrive while Joining, such as one for a property change, go to
  // onOperationFailed and do not end the join.
  if (joinFailure && state_ == RoomClientState::Joining) {
    // A random join sent to another node fails there as a join by name; the game hears of its random join.
    const bool randomRoomGone = joinOperation_ == Operation::JoinRandomRoom && m.operation == Operation::JoinRoom;
    failJoin(randomRoomGone ? ErrorCode::NoMatchingRoom : m.code, m.message);
    return;
  }
  listeners_.each([&](RoomListener& l) { l.onOperationFailed(m.code, m.message); });
}

void SessionRoomClient::failJoin(ErrorCode code, const std::string& message) {
  // The state goes back first, so callbacks see where the failed join left the client.
  setState(stateBeforeJoin_);
  listeners_.each([&](RoomListener& l) {
    if (joinOperation_ == Operation::CreateRoom)
      l.onCreateRoomFailed(code, message);
    else if (joinOperation_ == Operation::JoinRoom)
      l.onJoinRoomFailed(code, message);
    else
      l.onJoinRandomFailed(code, message);
  });
}

void SessionRoomClient::onReply(const RoomElsewhere& m) {
  if (state_ != RoomClientState::Joining) return;
  // On success nothing is announced: the state stays Joining while transportOpened() and the
  // Authenticated reply carry the join on. On failure a random join reports that nothing matched,
  // because the game never named a room.
  if (!relocateTransport(m.address)) {
    failJoin(joinOperation_ == Operation::JoinRandomRoom ? ErrorCode::NoMatchingRoom : ErrorCode::RoomNotFound,
             "the room is on another server, which this connection cannot reach");
    return;
  }
  // The new node has not seen this client in its lobby: a failed join lands on the master.
  stateBeforeJoin_ = RoomClientState::ConnectedToMaster;
  roomList_.clear();
  // Keeps the mode, so a redirected rejoin is still a rejoin; a redirected random join becomes a
  // join by name.
  relocation_ = JoinRoom{m.name, joinMode_};
}

const RoomSnapshot* SessionRoomClient::room() const {
  // The pointer leads into room_, so callers must not keep it past leaving, a disconnect or the
  // next join.
  if (state_ != RoomClientState::InRoom && state_ != RoomClientState::Leaving) return nullptr;
  return room_ ? &*room_ : nullptr;
}

// [SECTION] Players and the master client

void SessionRoomClient::onReply(const PlayerEntered& m) {
  if (!room_) return;
  auto& players = room_->players;
  // Matching by actor number makes a returning player overwrite its inactive entry instead of
  // appearing twice.
  auto it = std::find_if(players.begin(), players.end(),
                         [&](const PlayerInfo& p) { return p.actorNumber == m.player.actorNumber; });
  if (it != players.end()) {
    *it = m.player;
  } else {
    players.push_back(m.player);
    // Keeps the list in ascending actor order: 2 joining 1 and 3 gives 1, 2, 3.
    std::sort(players.begin(), players.end(),
              [](const PlayerInfo& a, const PlayerInfo& b) { return a.actorNumber < b.actorNumber; });
  }
  const PlayerInfo player = m.player;
  listeners_.each([&](RoomListener& l) { l.onPlayerEnteredRoom(player); });
}

void SessionRoomClient::onReply(const PlayerLeft& m) {
  if (!room_) return;
  auto& players = room_->players;
  auto it =
      std::find_if(players.begin(), players.end(), [&](const PlayerInfo& p) { return p.actorNumber == m.actorNumber; });
  if (it == players.end()) return;
  // Copied before the erase, which would destroy the entry the listeners are to be told about.
  PlayerInfo player = *it;
  player.active = false;
  if (m.kind == LeaveKind::Inactive)
    it->active = false;
  else
    players.erase(it);
  // A dropped player is reported twice: when it drops (still listed, inactive)
  // and, unless it came back, when its time-to-live ends (gone from the list).
  listeners_.each([&](RoomListener& l) { l.onPlayerLeftRoom(player); });
}

void SessionRoomClient::onReply(const MasterChanged& m) {
  if (!room_) return;
  // Recorded even if that actor is not in the list; only the callback needs a known player.
  room_->masterActor = m.actorNumber;
  const PlayerInfo* master = room_->player(m.actorNumber);
  if (!master) return;
  // master points into the player list, so listeners get a copy that does not depend on it.
  const PlayerInfo copy = *master;
  listeners_.each([&](RoomListener& l) { l.onMasterClientSwitched(copy); });
}

// [SECTION] Events and properties

bool SessionRoomClient::raiseEvent(uint8_t code, const Value& content, Receivers receivers) {
  // Between losing a room and rejoining it, events are numbered and kept but not sent; RoomJoined
  // sends them after a successful resume. True therefore means accepted, not delivered.
  const bool held = state_ != RoomClientState::InRoom && !resumableRoom_.empty();
  if (state_ != RoomClientState::InRoom && !held) return false;
  const RaiseEvent event{code, content, receivers, ++raisedSeq_};
  keepRaised(event);
  if (!held) sendRequest(event);
  return true;
}

void SessionRoomClient::onReply(const EventReceived& m) {
  if (state_ != RoomClientState::InRoom) return;
  // Number 0 marks an event outside the count, which passes without moving it. With lastEventSeq_
  // at 40, events 39 and 40 are dropped, while 41 passes and becomes the new mark.
  if (m.seq != 0) {
    if (m.seq <= lastEventSeq_) return;  // already had it before the rejoin
    lastEventSeq_ = m.seq;
  }
  listeners_.each([&](RoomListener& l) { l.onEvent(m.code, m.content, m.sender); });
}

void SessionRoomClient::keepRaised(const RaiseEvent& event) {
  raised_.push_back(event);
  // The 513th event pushes out the first, which can then no longer be sent again.
  if (raised_.size() > kRaisedKept) raised_.pop_front();
}

void SessionRoomClient::forgetRoom() {
  // With no name left, raiseEvent() stops holding events and rejoinRoom() sends no event number.
  // The two counters may stay, as the next fresh RoomJoined overwrites both.
  resumableRoom_.clear();
  resuming_ = false;
  raised_.clear();
}

bool SessionRoomClient::setRoomProperties(const Properties& changes) {
  if (state_ != RoomClientState::InRoom) return false;
  // The mirror is not touched here; it changes when RoomPropertiesChanged comes back. The two
  // empty optionals leave visibility and openness as they are.
  sendRequest(SetRoomProperties{changes, std::nullopt, std::nullopt});
  return true;
}
bool SessionRoomClient::setRoomVisible(bool visible) {
  if (state_ != RoomClientState::InRoom) return false;
  sendRequest(SetRoomProperties{{}, visible, std::nullopt});
  return true;
}
bool SessionRoomClient::setRoomOpen(bool open) {
  if (state_ != RoomClientState::InRoom) return false;
  sendRequest(SetRoomProperties{{}, std::nullopt, open});
  return true;
}

void SessionRoomClient::onReply(const RoomPropertiesChanged& m) {
  if (!room_) return;
  applyPropertyChanges(room_->options.customProperties, m.changes);
  // An absent field means unchanged. Listeners are called even when just one of these flags
  // changed, so the changed properties they get can be empty.
  if (m.visible) room_->options.visible = *m.visible;
  if (m.open) room_->options.open = *m.open;
  const Properties changes = m.changes;
  listeners_.each([&](RoomListener& l) { l.onRoomPropertiesUpdate(changes); });
}

bool SessionRoomClient::setPlayerProperties(const Properties& changes) {
  // Merged in any state, offline included, so the whole set can be sent after the next
  // authentication. Once connected, only the changes go out.
  applyPropertyChanges(localProperties_, changes);
  const bool authenticated = state_ != RoomClientState::Disconnected && state_ != RoomClientState::Connecting &&
                             state_ != RoomClientState::Authenticating && state_ != RoomClientState::Disconnecting;
  if (authenticated) sendRequest(SetPlayerProperties{changes});
  return true;
}

void SessionRoomClient::setNickname(const std::string& nickname) {
  // Stored first, so a later Authenticate carries the new name even when nothing can be sent now.
  settings_.nickname = nickname;
  const bool authenticated = state_ != RoomClientState::Disconnected && state_ != RoomClientState::Connecting &&
                             state_ != RoomClientState::Authenticating && state_ != RoomClientState::Disconnecting;
  if (authenticated) sendRequest(SetNickname{nickname});
}

void SessionRoomClient::onReply(const PlayerUpdated& m) {
  if (!room_) return;
  PlayerInfo* player = room_->player(m.actorNumber);
  if (!player) return;
  if (m.nickname) player->nickname = *m.nickname;
  // A change of nickname alone updates the mirror without a callback.
  if (m.changes.empty()) return;
  applyPropertyChanges(player->properties, m.changes);
  // Taken after the changes are applied, so listeners see the player's new values.
  const PlayerInfo copy = *player;
  const Properties changes = m.changes;
  listeners_.each([&](RoomListener& l) { l.onPlayerPropertiesUpdate(copy, changes); });
}

}  // namespace ludo::platform
