// The real-money room manager. Index: [SECTION] Lifecycle, [SECTION] Connection,
// [SECTION] Matchmaking, [SECTION] Room callbacks, [SECTION] Room events,
// [SECTION] Waiting and bots, [SECTION] Start and scene load.
#include "online/PhotonNetworkManager_RMG.h"

#include <algorithm>

#include "core/GameManager.h"
#include "core/MatchHandOver.h"
#include "core/StaticStrings.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/SceneManager.h"
#include "online/ControlAvatars_RMG.h"
#include "online/FacebookManager.h"
#include "online/PlayFabManager.h"
#include "online/SeatOrder.h"
#include "platform/rooms/RoomClient.h"
#include "platform/rooms/SentOrLogged.h"
#include "room/CurrentRoom.h"
#include "room/EventSenders.h"
#include "room/RoomEventCodes.h"

namespace ludo {

namespace {

platform::RoomClient* client() { return roomClient(); }
ControlAvatars_RMG* waitingScreen() { return GameManager_RMG::Instance().controlAvatars; }

// False without a client or outside a room, so code that has passed this check may use client()
// without testing it again, as LoadGameScene and Waitfor10 do.
bool isMaster() { return client() != nullptr && client()->inRoom() && client()->isMasterClient(); }

// Sends nothing and returns false outside a room; the event is not kept for later. The same start
// steps can therefore run on a device that has left its room to play with bots.
bool raise(EnumPhoton code, const protocol::Value& content, protocol::Receivers receivers) {
  return client() != nullptr && client()->inRoom() && client()->raiseEvent(eventCode(code), content, receivers);
}

// Counts the local player too, so the result compares directly with requiredPlayers. Outside a
// room it is 0.
int playersInRoom() {
  const auto* snapshot = currentRoom();
  return snapshot != nullptr ? static_cast<int>(snapshot->players.size()) : 0;
}

}  // namespace

// [SECTION] Lifecycle

void PhotonNetworkManager_RMG::awake() { subscribe(); }

void PhotonNetworkManager_RMG::start() {
  GameManager_RMG::Instance().photonNetworkManager_RMG = this;
  Connect();
}

void PhotonNetworkManager_RMG::update() {
  // The room client may be installed after the manager was made.
  if (subscribed_ != client()) subscribe();
}

void PhotonNetworkManager_RMG::onDestroy() {
  unsubscribe();
  auto& session = GameManager_RMG::Instance();
  // Cleared only while it still points here: a manager made later may have registered itself
  // already, and its entry must stay.
  if (session.photonNetworkManager_RMG == this) session.photonNetworkManager_RMG = nullptr;
}

// [SECTION] Connection

void PhotonNetworkManager_RMG::Connect() {
  // Connect runs again after each step of a reconnect. A connection under another version is
  // dropped first, a missing one goes through the sign-in, and only a connection under kAppVersion
  // goes on to the lobby.
  auto* room = client();
  if (room == nullptr) {
    engine::debugLogError("No realtime room service: the real-money tables cannot be reached");
    return;
  }
  // Made on demand, as the standard setup's start makes it.
  PlayFabManager& online = FacebookManager::onlineManager();
  // The service admits only signed-in players, so the real-money rooms use
  // the online manager's account and realtime token, under their own version.
  online.appVersion = kAppVersion;
  if (room->isConnected() && room->settings().appVersion != kAppVersion) {
    // Set before the disconnect, so that onDisconnected finds it even when the callback comes from
    // inside the call. That handler then calls Connect again, which takes the sign-in path with
    // the new version already stored.
    reconnectWanted_ = true;
    room->disconnect();
    return;
  }
  if (!room->isConnected()) {
    online.Login();
    return;
  }
  isInMaster = true;
  if (room->state() == platform::RoomClientState::ConnectedToMaster)
    platform::sentOrLogged(room->joinLobby(), "Joining the lobby");
  // A device that is already in the lobby gets no further onJoinedLobby, so the flag is set here;
  // without it JoinPrivateRoom would keep returning false.
  if (room->state() == platform::RoomClientState::InLobby) isInLobby = true;
}

void PhotonNetworkManager_RMG::onConnectedToMaster() {
  isInMaster = true;
  // The online manager's handler asks for the lobby as well; the state check skips this request
  // when the client has already moved on.
  if (client() != nullptr && client()->state() == platform::RoomClientState::ConnectedToMaster)
    platform::sentOrLogged(client()->joinLobby(), "Joining the lobby");
}

void PhotonNetworkManager_RMG::onJoinedLobby() { isInLobby = true; }

void PhotonNetworkManager_RMG::onLeftLobby() {
  // Both flags fall together, so private joins are refused until the master and the lobby have
  // both been reached again.
  isInMaster = false;
  isInLobby = false;
}

void PhotonNetworkManager_RMG::onDisconnected(protocol::DisconnectCause) {
  isInMaster = false;
  isInLobby = false;
  if (reconnectWanted_) {
    // Used up before Connect, so that a later, unplanned loss of the connection does not start a
    // reconnect from here.
    reconnectWanted_ = false;
    Connect();
  }
}

// [SECTION] Matchmaking

std::string PhotonNetworkManager_RMG::matchProperty() { return matchPropertyOf(GameManager_RMG::Instance()); }

std::string PhotonNetworkManager_RMG::privateCode(engine::Random& random) {
  std::string code;
  // Built as text so that leading zeros count: the draws 0, 0, 7 begin the code with "007". The
  // upper bound 10 is not drawn, which keeps each character a digit.
  for (int i = 0; i < kPrivateCodeDigits; ++i) code += static_cast<char>('0' + random.range(0, 10));
  return code;
}

int PhotonNetworkManager_RMG::GetFirstFreeSlot() const { return firstFreeSlot(GameManager_RMG::Instance()); }

void PhotonNetworkManager_RMG::showMeToOthers() {
  // Other devices seat this player from these two properties.
  const auto& session = GameManager_RMG::Instance();
  // The result is dropped: when the properties do not arrive, the other devices fall back to the
  // default name and the first picture in seatPlayer.
  if (client() != nullptr)
    (void)client()->setPlayerProperties({{"name", session.nameMy}, {"avatarId", int32_t{session.avatarMyIndex}}});
}

void PhotonNetworkManager_RMG::JoinRoomAndStartGame() {
  // Taken now and captured by value, so a change to the session while the request waits for the
  // lobby does not alter what is searched for.
  const protocol::Properties expected{{"m", matchProperty()}};
  whenInLobby("JoinRandom", [this, expected] {
    showMeToOthers();
    if (client() != nullptr) platform::sentOrLogged(client()->joinRandomRoom(expected, 0), "The random join");
  });
}

void PhotonNetworkManager_RMG::onJoinRandomFailed(protocol::ErrorCode, const std::string&) {
  // The error code is not looked at: any failed random join leads to a new public room, built from
  // the session as it stands at this moment.
  createPublicRoom(GameManager_RMG::Instance());
}

void PhotonNetworkManager_RMG::CreatePrivateRoom() {
  auto& session = GameManager_RMG::Instance();
  session.JoinedByID = false;
  protocol::RoomOptions options;
  options.maxPlayers = kPrivateSeats;
  options.playerTtlMs = kPlayerTtlMs;
  // The value is stored in the room as "pc", and naming the key in lobbyProperties also makes it
  // readable from the lobby's room list.
  options.customProperties = {{"pc", int32_t{session.payoutCoins}}};
  options.lobbyProperties = {"pc"};
  showMeToOthers();
  // Asked at once: a code of eight random digits is not checked against the lobby.
  requestedName_ = privateCode(device().random());
  if (client() == nullptr || !client()->createRoom(requestedName_, options))
    engine::debugLogWarning("The real-money private table could not be requested");
}

bool PhotonNetworkManager_RMG::JoinPrivateRoom(const std::string& code) {
  auto& session = GameManager_RMG::Instance();
  session.JoinedByID = true;
  // Unlike the random join, this does not wait for the lobby: the caller learns of the refusal at
  // once. A true result means only that the request went out; a wrong code or a full table is
  // reported later through onJoinRoomFailed.
  if (!(isInMaster && isInLobby) || client() == nullptr) return false;
  session.payoutCoins = 0;
  showMeToOthers();
  return client()->joinRoom(code);
}

void PhotonNetworkManager_RMG::onCreateRoomFailed(protocol::ErrorCode code, const std::string& message) {
  engine::debugLogWarning("Real-money room creation failed (" + std::to_string(static_cast<int>(code)) +
                          "): " + message);
}

// [SECTION] Room callbacks

void PhotonNetworkManager_RMG::onCreatedRoom() {
  auto& session = GameManager_RMG::Instance();
  // An empty name ends the step; otherwise the name goes to the waiting screen, or straight into
  // the session when no screen is registered.
  const std::string name = takeCreatedRoom(session);
  if (name.empty()) return;
  if (auto* screen = waitingScreen())
    screen->updateRoomID(name);
  else
    session.privateRoomID = name;
}

void PhotonNetworkManager_RMG::onJoinedRoom() {
  auto& session = GameManager_RMG::Instance();
  const protocol::RoomSnapshot* snapshot = currentRoom();
  if (snapshot == nullptr) return;
  engine::debugLog("Joined real-money room " + snapshot->name + " with " + std::to_string(snapshot->players.size()) +
                   " players");
  // During a match the seats are already fixed, so joining the room again must not seat anyone a
  // second time.
  if (device().scenes().activeScene() == kGameScene) return;
  // The flag serves one join only: it is cleared here, and the seats the session already holds are
  // left as they are.
  if (session.Rejoin) {
    session.Rejoin = false;
    return;
  }
  if (auto* screen = waitingScreen()) screen->setCancelButton();
  settleInJoinedRoom(session, *snapshot);
  // The room's creator finds nobody to seat; later arrivals come through onPlayerEnteredRoom.
  if (roomOwner) return;
  // A joiner seats the players already here, in the service's order.
  for (const auto& player : snapshot->players)
    if (player.actorNumber != snapshot->localActor) seatPlayer(player);
}

void PhotonNetworkManager_RMG::onJoinRoomFailed(protocol::ErrorCode, const std::string& message) {
  auto& session = GameManager_RMG::Instance();
  // A public search simply starts over. A private code names one table, so there the player is
  // shown the message instead.
  if (session.type != MyGameType::Private) {
    JoinRoomAndStartGame();
  } else if (auto* screen = waitingScreen()) {
    screen->ShowJoinFailed(message);
  }
}

void PhotonNetworkManager_RMG::onPlayerEnteredRoom(const protocol::PlayerInfo& player) {
  if (device().scenes().activeScene() == kGameScene) return;
  // A person has come, so the bots' countdown ends. This must precede seatPlayer, which can lead
  // to WaitForNewPlayer and a fresh countdown; in the other order the new countdown would be
  // cancelled.
  cancelInvoke("StartGameWithBots");
  hideRoomWhenFull(GameManager_RMG::Instance());
  seatPlayer(player);
}

void PhotonNetworkManager_RMG::seatPlayer(const protocol::PlayerInfo& player) {
  // The real-money menu reads no account records: a player shows the name
  // and picture that their own menu put into their room properties.
  auto& session = GameManager_RMG::Instance();
  // One slot number indexes the three parallel arrays of ids, names and pictures, so an opponent's
  // data stays together.
  const int slot = GetFirstFreeSlot();
  const size_t at = static_cast<size_t>(slot);
  // The nickname serves as the player's id: departures and the seating order are matched by it,
  // while the displayed name is kept apart.
  session.opponentsIDs[at] = player.nickname;
  // Stays in use when the "name" property is missing, is not text or is empty.
  std::string name = "Guest857643";
  if (auto found = player.properties.find("name"); found != player.properties.end())
    if (const auto* text = std::get_if<std::string>(&found->second); text != nullptr && !text->empty()) name = *text;
  session.opponentsNames[at] = name;
  int number = 0;
  if (auto found = player.properties.find("avatarId"); found != player.properties.end())
    if (const auto* index = std::get_if<int32_t>(&found->second)) number = *index;
  // The number comes from another device and must fit this device's list. With 10 pictures, 9 is
  // kept, while 10 and -1 both become 0.
  if (number < 0 || number >= static_cast<int>(avatarSprites.size())) number = 0;
  session.opponentsAvatars[at] = avatarSprites.empty() ? nullptr : avatarSprites[static_cast<size_t>(number)];
  // Last, because the arrival can fill the table and start the match, which needs the id, name and
  // picture in place.
  playerJoined(slot, player.nickname);
}

void PhotonNetworkManager_RMG::onPlayerLeftRoom(const protocol::PlayerInfo& player) {
  auto& session = GameManager_RMG::Instance();
  const auto slot = noteDeparture(session, player.nickname);
  // No slot means that there is no seat to free.
  if (!slot) return;
  if (auto* screen = waitingScreen()) {
    screen->PlayerDisconnected(*slot);
  } else {
    session.currentPlayersCount -= 1;
    // The empty id marks the seat as free, which is what lets AddBots fill it.
    session.opponentsIDs[static_cast<size_t>(*slot)].clear();
  }
}

void PhotonNetworkManager_RMG::onLeftRoom() { resetAfterLeaving(GameManager_RMG::Instance()); }

// [SECTION] Room events

void PhotonNetworkManager_RMG::onEvent(uint8_t code, const protocol::Value& content, int32_t sender) {
  auto& session = GameManager_RMG::Instance();
  // A lambda, so that the sender is checked only for the codes handled below and not for events
  // that belong to the match.
  auto fromMaster = [&] { return acceptFromMaster(code, sender); };
  switch (code) {
    case eventCode(EnumPhoton::BeginPrivateGame):
    case eventCode(EnumPhoton::StartGame):
      // On a guest LoadGameScene sends no seating and only loads the scene; a repeated start event
      // is stopped there by gameSceneStarted.
      if (fromMaster()) LoadGameScene();
      return;
    case eventCode(EnumPhoton::StartWithBots):
      if (const auto* snapshot = currentRoom(); snapshot != nullptr && sender == snapshot->localActor) return;
      if (fromMaster()) engine::debugLog("The master seats bots at this real-money table");
      return;
    case eventCode(EnumPhoton::SetColor):
      // The type is tested first because applySeatOrder reads the content with std::get, which
      // throws on any other type.
      if (std::holds_alternative<protocol::TextArray>(content) && fromMaster()) applySeatOrder(content);
      return;
    case eventCode(EnumPhoton::Twoplayergame):
    case eventCode(EnumPhoton::Threeplayergame):
      // The guests' side of Waitfor10: they learn of the smaller table before the start event
      // reaches them.
      if (fromMaster()) applyPlayerCount(session, code);
      return;
    default: return;  // ready counts and match events are the match's, through the online manager
  }
}

void PhotonNetworkManager_RMG::applySeatOrder(const protocol::Value& content) {
  auto& session = GameManager_RMG::Instance();
  const std::string me = client() != nullptr ? localNickname(*client()) : std::string();
  const SeatOrder order = seatOrderFor(std::get<protocol::TextArray>(content), me, session.opponentsIDs);
  // Stored on the master too, which receives its own seating event. Only guests go on to swap
  // seats, because the list was built in the master's own order.
  colourRotation() = order.rotation;
  if (isMaster()) return;
  swapSeats(session, order);
}

// [SECTION] Waiting and bots

void PhotonNetworkManager_RMG::WaitForNewPlayer() {
  // Only the master runs the waiting timers, so a room has one device deciding when it starts.
  // Private tables have no timed start.
  if (!isMaster() || GameManager_RMG::Instance().type == MyGameType::Private) return;
  // Each arrival restarts the bots' countdown from the full time instead of adding a second one.
  cancelInvoke("StartGameWithBots");
  invoke("StartGameWithBots", StaticStrings::WaitTimeUntilStartWithBots, [this] { StartGameWithBots(); });
  // Earlier waits keep running and end with the count of their moment.
  invoke("Waitfor10", kWaitForPlayers, [this] { Waitfor10(); });
}

void PhotonNetworkManager_RMG::Waitfor10() {
  if (!isMaster()) return;
  auto& session = GameManager_RMG::Instance();
  // A wait begun for an earlier arrival can end after the match has started; it must not change
  // the table then.
  if (session.gameSceneStarted) return;
  switch (session.currentPlayersCount) {
    case 1:
      // Alone: leave the room but stay on the service; the bots come by LoadBots.
      if (auto* screen = waitingScreen())
        screen->CancelWaitingForPlayer();
      else
        platform::sentOrLogged(client()->leaveRoom(), "Leaving the room");
      return;
    case 2:
      // The table shrinks to the players present so that the check in startGameScene passes. At a
      // table for four with three present, requiredPlayers becomes 3 and 3 >= 3 starts the match;
      // if one leaves during the start delay, 2 < 3 leads back to waiting.
      session.requiredPlayers = 2;
      session.type = MyGameType::TwoPlayer;
      raise(EnumPhoton::Twoplayergame, protocol::Value{}, protocol::Receivers::Others);
      StartGame();
      return;
    case 3:
      session.requiredPlayers = 3;
      session.type = MyGameType::FourPlayer;
      raise(EnumPhoton::Threeplayergame, protocol::Value{}, protocol::Receivers::Others);
      StartGame();
      return;
    default: engine::debugLog("The wait ended with " + std::to_string(session.currentPlayersCount) + " players");
  }
}

void PhotonNetworkManager_RMG::CancelWaitingForPlayer() {
  if (client() != nullptr && client()->inRoom()) (void)client()->leaveRoom();
}

void PhotonNetworkManager_RMG::StartGameWithBots() {
  // Checked again when the timer fires: the room may have filled up or the master may have changed
  // since it was set.
  if (isMaster() && playersInRoom() < GameManager_RMG::Instance().requiredPlayers) LoadBots();
}

void PhotonNetworkManager_RMG::LoadBots() {
  // After the lonely wait has left the room isMaster() is false, so the bots are added without the
  // delay.
  if (isMaster())
    invoke("AddBots", kBotArrivalDelay, [this] { AddBots(); });
  else
    AddBots();
}

void PhotonNetworkManager_RMG::AddBots() {
  auto& session = GameManager_RMG::Instance();
  session.BotOnlineMode = true;
  // The room may have filled during the delay. Outside a room this test is skipped and the bots
  // are always considered.
  if (currentRoom() != nullptr && playersInRoom() >= session.requiredPlayers) return;
  if (isMaster()) raise(EnumPhoton::StartWithBots, protocol::Value{}, protocol::Receivers::Others);
  // requiredPlayers includes the local player, hence the minus one: a table for four checks slots
  // 0 to 2, a table for two only slot 0. Slots held by people are passed over.
  for (int slot = 0; slot < session.requiredPlayers - 1 && slot < 3; ++slot)
    if (session.opponentsIDs[static_cast<size_t>(slot)].empty()) AddBot(slot);
}

void PhotonNetworkManager_RMG::AddBot(int slot) {
  // The slot number staggers the arrivals: slot 0 comes within 0.9 seconds, slot 1 between 1 and
  // 1.9, slot 2 between 2 and 2.9, so the bots appear one after another.
  const double delay = slot + device().random().range(0.0f, 0.9f);
  invoke("AddBot" + std::to_string(slot), delay, [this, slot] {
    auto& session = GameManager_RMG::Instance();
    const size_t at = static_cast<size_t>(slot);
    if (!avatarSprites.empty()) {
      // With 10 pictures the draw is from 0 to 8. With a single picture the lower limit of 1 keeps
      // the range from being empty, and picture 0 is used.
      const int count = std::max(1, static_cast<int>(avatarSprites.size()) - 1);  // any but the last
      session.opponentsAvatars[at] = avatarSprites[static_cast<size_t>(device().random().range(0, count))];
    }
    // Like a player's nickname, this id marks the slot as taken, so another pass of AddBots leaves
    // it alone.
    const std::string id = "_BOT" + std::to_string(slot);
    session.opponentsIDs[at] = id;
    // Real-money bots never take the names the entry-fee answer stored.
    session.opponentsNames[at] = "Guest" + std::to_string(device().random().range(100000, 999999));
    playerJoined(slot, id);
  });
}

void PhotonNetworkManager_RMG::playerJoined(int slot, const std::string& id) {
  if (auto* screen = waitingScreen()) {
    screen->PlayerJoined(slot, id);
    return;
  }
  // Without a waiting screen the arrivals are counted here.
  auto& session = GameManager_RMG::Instance();
  session.currentPlayersCount += 1;
  // At a table for four the second and third arrivals keep the master waiting and the fourth
  // starts the match. In a room only the master starts it, the guests following its event; a
  // device outside any room starts its own.
  if (session.currentPlayersCount < session.requiredPlayers) {
    if (isMaster()) WaitForNewPlayer();
  } else if (currentRoom() == nullptr || isMaster()) {
    StartGame();
  }
}

// [SECTION] Start and scene load

void PhotonNetworkManager_RMG::StartGame() {
  // Hidden before the delay begins, so that the random search does not send another player into a
  // table about to start.
  if (client() != nullptr && client()->inRoom())
    platform::sentOrLogged(client()->setRoomVisible(false), "Hiding the room");
  cancelInvoke("StartGameWithBots");
  // Players can still leave during the delay, so startGameScene counts them again before loading.
  invoke("startGameScene", kStartDelay, [this] { startGameScene(); });
}

void PhotonNetworkManager_RMG::startGameScene() {
  auto& session = GameManager_RMG::Instance();
  // A private table starts with however many players are there.
  if (session.currentPlayersCount >= session.requiredPlayers || session.type == MyGameType::Private) {
    // Before the start event, because the master sends the seating from inside this call: guests
    // must have placed their seats before they hand the match over and load the scene.
    LoadGameScene();
    const auto code = session.type == MyGameType::Private ? EnumPhoton::BeginPrivateGame : EnumPhoton::StartGame;
    raise(code, protocol::Value{}, protocol::Receivers::Others);
  } else if (isMaster()) {
    WaitForNewPlayer();
  }
}

void PhotonNetworkManager_RMG::LoadGameScene() {
  auto& session = GameManager_RMG::Instance();
  session.GameScene = kGameScene;
  if (isMaster()) {
    // The master's own id leads, as in every room, so that each device can
    // place the master's seat in its rotation.
    protocol::TextArray seating;
    seating.emplace_back(localNickname(*client()));
    // An empty slot keeps its place as an empty entry: master M with opponents A, B and a free
    // seat sends M, A, B, empty. Leaving it out would shift the seats behind it.
    for (const auto& id : session.opponentsIDs)
      seating.push_back(id.empty() ? protocol::TextArrayEntry{} : protocol::TextArrayEntry{id});
    // Sent to all, the master included, because the master also sets its colour rotation when this
    // event comes back.
    raise(EnumPhoton::SetColor, seating, protocol::Receivers::All);
  }
  if (session.gameSceneStarted) return;
  // Timers still pending would go on changing the session after it has been handed over.
  cancelInvoke("Waitfor10");
  cancelInvoke("StartGameWithBots");
  cancelInvoke("AddBots");
  session.gameSceneStarted = true;
  // The hand-over must precede the load: components of the match scene read GameManager while the
  // scene is being built, as the entry fee does.
  handOverMatch(session, GameManager::Instance());
  device().scenes().loadScene(kGameScene);
}

}  // namespace ludo
