// The match start: the master's waits, the bot fill, the seating event, the
// entry fee and the scene load.
#include <algorithm>

#include "core/StaticStrings.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "online/ControlAvatars.h"
#include "online/PlayFabManager.h"
#include "platform/rooms/RoomClient.h"
#include "platform/rooms/SentOrLogged.h"
#include "rest/APIManager.h"
#include "room/CurrentRoom.h"
#include "room/RoomEventCodes.h"

namespace ludo {

namespace {

// False without a room client, so a device with no connection never acts as master.
bool isMaster() {
  auto* room = roomClient();
  return room != nullptr && room->isMasterClient();
}

// False when there is no client, no room, or the client refuses the event. The callers here ignore
// the result, so a match start goes on locally even if nobody was told.
bool raise(uint8_t code, const protocol::Value& content, protocol::Receivers receivers) {
  auto* room = roomClient();
  return room != nullptr && room->inRoom() && room->raiseEvent(code, content, receivers);
}

}  // namespace

// [SECTION] Waiting for players

void PlayFabManager::WaitForNewPlayer() {
  // Only the master keeps the waits, so a room does not get a decision from each device. Private
  // rooms have no time limit here.
  if (!isMaster() || GameManager::Instance().type == MyGameType::Private) return;
  // Removes the previous bot timeout before a new one is set, so only the latest counts.
  cancelInvoke("StartGameWithBots");
  invoke("StartGameWithBots", StaticStrings::WaitTimeUntilStartWithBots, [this] { StartGameWithBots(); });
  // Earlier waits keep running and end with the count of their moment.
  invoke("Waitfor10", kWaitForPlayers, [this] { Waitfor10(); });
}

void PlayFabManager::StartGameWithBots() {
  const auto* snapshot = currentRoom();
  if (isMaster() && snapshot != nullptr &&
      static_cast<int>(snapshot->players.size()) < GameManager::Instance().requiredPlayers)
    engine::debugLog("Can call timeout for searching");
}

void PlayFabManager::Waitfor10() {
  if (!isMaster()) return;
  auto& session = GameManager::Instance();
  // Several of these waits can be pending at once, and one may end after the match has begun; it
  // must not start or cancel anything then.
  if (session.gameSceneStarted) return;
  // The table's seats when a waiting room searches for it; without one, the count asked for.
  const int wanted = session.controlAvatars != nullptr ? session.NumberOfPlayers : session.requiredPlayers;
  switch (session.currentPlayersCount) {
    case 1:
      // Alone after the wait: the waiting screen handles the end of the search if there is one,
      // otherwise this manager disconnects.
      if (session.controlAvatars != nullptr)
        session.controlAvatars->CancelWaitingForPlayer();
      else
        CancelWaitingForPlayer();
      return;
    case 2:
      session.requiredPlayers = wanted;
      session.type = MyGameType::TwoPlayer;
      // Sent before StartGame, which with two players goes straight on to the start event. The
      // others thus get the player count and type before they are told to load the scene.
      raise(eventCode(EnumPhoton::Twoplayergame), protocol::Value{}, protocol::Receivers::Others);
      StartGame();
      return;
    case 3:
      session.requiredPlayers = wanted;
      // Three players use the FourPlayer type; there is no separate case for them here.
      session.type = MyGameType::FourPlayer;
      raise(eventCode(EnumPhoton::Threeplayergame), protocol::Value{}, protocol::Receivers::Others);
      StartGame();
      return;
    // Other counts, 4 for example, are only logged; this wait does not start their match.
    default: engine::debugLog("The wait ended with " + std::to_string(session.currentPlayersCount) + " players");
  }
}

void PlayFabManager::CancelWaitingForPlayer() {
  // Set ahead of the disconnect, so anything that reacts to the disconnect already finds the new
  // value.
  StartCode = 1;
  if (roomClient() != nullptr && roomClient()->isConnected()) roomClient()->disconnect();
}

// [SECTION] Bots

void PlayFabManager::AddBots() {
  auto& session = GameManager::Instance();
  session.BotOnlineMode = true;
  const auto* snapshot = currentRoom();
  if (snapshot != nullptr && static_cast<int>(snapshot->players.size()) >= session.requiredPlayers) return;
  if (isMaster()) raise(eventCode(EnumPhoton::StartWithBots), protocol::Value{}, protocol::Receivers::Others);
  // The local player holds no opponent slot, hence requiredPlayers - 1: two players fill slot 0,
  // four fill slots 0 to 2. The bound of 3 stops larger counts, and slots that already have an id
  // are left alone.
  for (int slot = 0; slot < session.requiredPlayers - 1 && slot < 3; ++slot)
    if (session.opponentsIDs[static_cast<size_t>(slot)].empty()) AddBot(slot);
}

void PlayFabManager::AddBot(int slot) {
  // Slot 0 arrives after 0 to 0.9 seconds, slot 1 after 1 to 1.9 and slot 2 after 2 to 2.9, so the
  // ranges never overlap and bots appear in slot order.
  const double delay = slot + device().random().range(0.0f, 0.9f);
  invoke("AddBot" + std::to_string(slot), delay, [this, slot] {
    auto& session = GameManager::Instance();
    const size_t at = static_cast<size_t>(slot);
    if (!avatarSprites.empty()) {
      // Any built-in avatar but the last.
      const int count = std::max(1, static_cast<int>(avatarSprites.size()) - 1);
      // With 10 avatars `count` is 9. With a single avatar the subtraction would give 0, and
      // std::max raises it to 1 so there is still something to draw from.
      session.opponentsAvatars[at] = avatarSprites[static_cast<size_t>(device().random().range(0, count))];
    }
    const std::string id = "_BOT" + std::to_string(slot);
    session.opponentsIDs[at] = id;
    const std::string key = "OpponentName" + std::to_string(slot);
    auto& prefs = device().prefs();
    // A name stored for this slot wins; otherwise the bot gets a random guest number.
    session.opponentsNames[at] =
        prefs.hasKey(key) ? prefs.getString(key) : "Guest" + std::to_string(device().random().range(100000, 999999));
    if (session.controlAvatars != nullptr) {
      session.controlAvatars->PlayerJoined(slot, id);
    } else {
      // Without a waiting screen the arrivals are counted here.
      session.currentPlayersCount += 1;
      // With requiredPlayers 4 and the local player counted as 1, three bots bring the count to 2,
      // 3 and 4, and the last one starts the match.
      if (session.currentPlayersCount >= session.requiredPlayers) StartGame();
    }
  });
}

// [SECTION] Start and scene load

void PlayFabManager::StartGame() {
  auto& session = GameManager::Instance();
  // Hidden before the start, so random joins stop finding a room whose match is about to begin.
  if (roomClient() != nullptr && roomClient()->inRoom())
    platform::sentOrLogged(roomClient()->setRoomVisible(false), "Hiding the room");
  if (session.currentPlayersCount > 1) {
    startGameScene();
    return;
  }
  cancelInvoke("StartGameWithBots");
  // Alone, the start is delayed and startGameScene then checks the count again, so a player who
  // arrives in between still gets a match.
  invoke("startGameScene", kStartDelayAlone, [this] { startGameScene(); });
}

void PlayFabManager::startGameScene() {
  auto& session = GameManager::Instance();
  if (session.currentPlayersCount > 1 || session.type == MyGameType::Private) {
    // Loading comes before the start event because LoadGameScene raises the seating on the master.
    // The others therefore receive their seats before the event that makes them load the scene.
    LoadGameScene();
    const auto code = session.type == MyGameType::Private ? EnumPhoton::BeginPrivateGame : EnumPhoton::StartGame;
    raise(eventCode(code), protocol::Value{}, protocol::Receivers::Others);
  } else if (isMaster()) {
    // A public room with nobody else in it goes back to waiting instead of starting; a private one
    // starts even with a count of 1.
    WaitForNewPlayer();
  }
}

void PlayFabManager::LoadGameScene() {
  auto& session = GameManager::Instance();
  session.GameScene = "GameScene";
  if (isMaster()) {
    protocol::TextArray seating;
    seating.emplace_back(PlayFabId);
    // An empty slot is sent as a blank entry rather than skipped, so positions hold: slot n is
    // always entry n + 1, after the master at entry 0.
    for (const auto& id : session.opponentsIDs)
      seating.push_back(id.empty() ? protocol::TextArrayEntry{} : protocol::TextArrayEntry{id});
    raise(eventCode(EnumPhoton::SetColor), seating, protocol::Receivers::All);
  }
  // Everything below happens once per match. A repeated call may raise the seating again on the
  // master, but it neither takes a second fee nor reloads the scene.
  if (session.gameSceneStarted) return;
  cancelInvoke("Waitfor10");
  cancelInvoke("StartGameWithBots");
  takeEntryFee(this);
  device().scenes().loadScene("GameScene");
  session.gameSceneStarted = true;
}

void PlayFabManager::takeEntryFee(PlayFabManager* online) {
  const auto& session = GameManager::Instance();
  // The menu's REST component takes the fee and, at the end, the result.
  if (online != nullptr && online->apiManager == nullptr) online->apiManager = APIManager::instance();
  // currentBetting is tested here because its id is read at the end; offline matches and matches
  // without a chosen bet cost nothing.
  if (session.offlineMode || !session.currentBetting) return;
  // An exact match is enough: 100 coins cover a bet of 100, while 99 do not.
  if (session.coinsCount < session.currentBetAmount) {
    engine::debugLog("The coins do not cover the entry fee; the match is played without it");
    return;
  }
  APIManager* api = online != nullptr ? online->apiManager : nullptr;
  if (api == nullptr) {
    engine::debugLog("No REST client on this device: the entry fee is not taken");
    return;
  }
  api->DeductCoins(session.currentBetAmount, session.currentBetting->id);
}

}  // namespace ludo
