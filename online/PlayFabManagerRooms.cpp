// Matchmaking and the room: random join and creation, the private room, the
// room callbacks, the opponents' records and the room events that prepare a match.
#include <algorithm>
#include <cctype>

#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/MessageHub.h"
#include "engine/Object.h"
#include "online/ControlAvatars.h"
#include "online/DownloadPicture.h"
#include "online/PlayFabManager.h"
#include "online/SeatOrder.h"
#include "platform/rooms/RoomClient.h"
#include "platform/rooms/SentOrLogged.h"
#include "platform/services/Services.h"
#include "room/CurrentRoom.h"
#include "room/EventSenders.h"
#include "room/RoomEventCodes.h"

namespace ludo {

namespace {

std::string lowerCase(std::string text) {
  // std::tolower is undefined for negative values other than EOF, and a non-ASCII byte is negative
  // where char is signed. The cast through unsigned char keeps such bytes in the 0 to 255 range it
  // accepts.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Read from the session afresh at each call and null when no waiting screen exists, so callers
// test the result before they use it.
ControlAvatars* waitingScreen() { return GameManager::Instance().controlAvatars; }

}  // namespace

// [SECTION] Random matching

std::string PlayFabManager::matchProperty() { return matchPropertyOf(GameManager::Instance()); }

void PlayFabManager::JoinRoomAndStartGame() {
  // Built now and copied into the action, so a search that has to wait for the lobby still asks
  // for the table chosen when it began.
  const protocol::Properties expected{{"m", matchProperty()}};
  // The timer name matters: stopSearch cancels "JoinRandom", which ends a search still waiting for
  // the lobby.
  whenInLobby("JoinRandom", [expected] {
    if (roomClient() != nullptr) platform::sentOrLogged(roomClient()->joinRandomRoom(expected, 0), "The random join");
  });
}

void PlayFabManager::onJoinRandomFailed(protocol::ErrorCode, const std::string&) {
  if (inRealMoneyMenu()) return;
  // The new room carries "m" from the same matchPropertyOf that JoinRoomAndStartGame filters by,
  // so the next player searching for this table can find it.
  createPublicRoom(GameManager::Instance());
}

// [SECTION] Private room

void PlayFabManager::CreatePrivateRoom() {
  auto& session = GameManager::Instance();
  session.JoinedByID = false;
  const std::string name = lowerCase(device().prefs().getString("RefferalCode", ""));
  protocol::RoomOptions options;
  // At least two places: requiredPlayers 4 gives 4, while 0 or 1 gives 2. The lower bound also
  // keeps a negative count from turning into a huge unsigned one.
  options.maxPlayers = static_cast<uint32_t>(std::max(session.requiredPlayers, 2));
  options.playerTtlMs = kPlayerTtlMs;
  options.customProperties = {{"pc", int32_t{session.payoutCoins}}};
  options.lobbyProperties = {"pc"};
  // Shared by the checks made on this device. A refusal from the service arrives later, in
  // onCreateRoomFailed.
  auto failed = [this] {
    if (showCreateRoomFailed)
      showCreateRoomFailed();
    else
      engine::debugLogWarning("The private room could not be created");
  };
  if (name.empty()) return failed();
  // A name already on the client's room list is reported at once, without a request. The list is
  // only what this device knows, so a clash it does not show still comes back through
  // onCreateRoomFailed.
  if (roomClient() != nullptr) {
    const auto& rooms = roomClient()->roomList();
    if (std::any_of(rooms.begin(), rooms.end(), [&](const protocol::RoomInfo& r) { return r.name == name; }))
      return failed();
  }
  // Set before the request, because takeCreatedRoom falls back on this name when the creation is
  // reported ahead of the join.
  requestedName_ = name;
  // The conditions are tested left to right, so createRoom is called only on a present client with
  // both lobby flags set. If it returns false, the player hears of the failure immediately.
  if (!(isInMaster && isInLobby && roomClient() != nullptr && roomClient()->createRoom(name, options))) failed();
}

void PlayFabManager::onCreateRoomFailed(protocol::ErrorCode code, const std::string& message) {
  if (inRealMoneyMenu()) return;
  engine::debugLogWarning("Room creation failed (" + std::to_string(static_cast<int>(code)) + "): " + message);
  // A refused creation is tried once more; a name that stays taken then shows
  // the failure instead of asking the service again and again.
  if (privateRetried_) {
    // Cleared so that the player's next attempt gets a retry of its own. Two refusals in a row run
    // like this: the first finds false, sets true and asks again; the second finds true, sets
    // false and shows the failure.
    privateRetried_ = false;
    if (showCreateRoomFailed) showCreateRoomFailed();
    return;
  }
  // Set before the new request, since the answer to that request is judged by this flag.
  privateRetried_ = true;
  CreatePrivateRoom();
}

// True means only that the client accepted the request; the outcome arrives in onJoinedRoom or
// onJoinRoomFailed. JoinedByID is set even when the result is false.
bool PlayFabManager::JoinPrivateRoom(const std::string& code) {
  auto& session = GameManager::Instance();
  session.JoinedByID = true;
  if (!(isInMaster && isInLobby) || roomClient() == nullptr) return false;
  // Cleared only once the lobby check has passed, so an attempt made too early leaves the
  // session's payout as it was.
  session.payoutCoins = 0;
  if (roomClient()->joinRoom(code)) return true;
  // A request the client turns down also ends a live connection, unlike the early return above,
  // which leaves the connection alone.
  if (roomClient()->isConnected()) roomClient()->disconnect();
  return false;
}

// [SECTION] Room callbacks

void PlayFabManager::onRoomListUpdate(const std::vector<protocol::RoomInfo>& rooms) {
  engine::MessageHub::current().Publish("Room list updated: " + std::to_string(rooms.size()) + " rooms");
  if (continueWhenConnected) {
    // The continuation runs once. It is moved out and the member cleared before the call, because
    // next() may store a new continuation that clearing afterwards would wipe. The explicit
    // nullptr is needed since a moved-from std::function has an unspecified state.
    auto next = std::move(continueWhenConnected);
    continueWhenConnected = nullptr;
    next();
  }
}

void PlayFabManager::onCreatedRoom() {
  if (inRealMoneyMenu()) return;
  // A success ends the retry round, so a later refusal is again treated as a first one.
  privateRetried_ = false;
  const std::string name = takeCreatedRoom(GameManager::Instance());
  // The name is empty for a public room whose join has not completed: requestedName_ was cleared
  // and the service picks the name. The screen then keeps what it shows.
  if (auto* screen = waitingScreen(); screen != nullptr && !name.empty()) screen->updateRoomID(name);
}

void PlayFabManager::onJoinedRoom() {
  if (inRealMoneyMenu()) return;
  auto& session = GameManager::Instance();
  const protocol::RoomSnapshot* snapshot = currentRoom();
  if (snapshot == nullptr) return;
  engine::debugLog("Joined room " + snapshot->name + " with " + std::to_string(snapshot->players.size()) + " players");
  // During a match the roster, the ready list and the player count must survive a join, so nothing
  // below may run.
  if (inGameScene()) return;
  // The flag is used up by one join; the next join goes through the full setup.
  if (session.Rejoin) {
    session.Rejoin = false;
    return;
  }
  // The name and the ready list change together: readySenders_ belongs to the room named here, and
  // OnEvent compares against this name before it trusts the list.
  roomJoinedName_ = snapshot->name;
  readySenders_.clear();
  findAvatars();
  if (auto* screen = waitingScreen()) screen->setCancelButton();
  // This must precede the loop over the opponents, because it puts currentPlayersCount back to 1
  // and arrivals are counted on from there.
  settleInJoinedRoom(session, *snapshot);
  if (roomOwner) return;  // the creator found nobody else
  if (session.backButtonMatchPlayers != nullptr) session.backButtonMatchPlayers->setActive(false);
  for (const auto& player : snapshot->players) {
    if (player.actorNumber == snapshot->localActor) continue;
    const int slot = GetFirstFreeSlot();
    // The id is written before the record is requested, as a non-empty id is what marks a slot as
    // taken. With three others in the room the loop therefore gets slots 0, 1 and 2, although no
    // record has arrived yet.
    session.opponentsIDs[static_cast<size_t>(slot)] = player.nickname;
    readOpponent(slot, player.nickname, Arrival::FoundOnJoining);
  }
}

void PlayFabManager::onJoinRoomFailed(protocol::ErrorCode code, const std::string& message) {
  if (inRealMoneyMenu()) return;
  // A failed re-join during a match is the match watch's business.
  if (inGameScene()) return;
  auto& session = GameManager::Instance();
  // A table that is not private has other rooms to offer, so the search starts over. A private
  // code names one room, so its failure goes to the player instead.
  if (session.type != MyGameType::Private) {
    JoinRoomAndStartGame();
  } else if (auto* screen = waitingScreen()) {
    screen->ShowJoinFailed(message);
  } else {
    engine::debugLogWarning("Joining the room failed (" + std::to_string(static_cast<int>(code)) + "): " + message);
  }
}

void PlayFabManager::onPlayerEnteredRoom(const protocol::PlayerInfo& player) {
  if (inRealMoneyMenu()) return;
  // The match keeps its roster; a player coming back is the match watch's business.
  if (inGameScene()) return;
  auto& session = GameManager::Instance();
  // Somebody came, so the pending bot timeout is dropped.
  cancelInvoke("StartGameWithBots");
  hideRoomWhenFull(session);
  const int slot = GetFirstFreeSlot();
  session.opponentsIDs[static_cast<size_t>(slot)] = player.nickname;
  // Arrived makes a missing or unreadable record show up in the log; for players found on joining,
  // the same cases pass silently.
  readOpponent(slot, player.nickname, Arrival::Arrived);
}

void PlayFabManager::onPlayerLeftRoom(const protocol::PlayerInfo& player) {
  if (inRealMoneyMenu()) return;
  const auto slot = noteDeparture(GameManager::Instance(), player.nickname);
  // Without a slot for that nickname the screen is not told, but noteDeparture has still marked
  // the session as having lost an opponent.
  if (auto* screen = waitingScreen(); screen != nullptr && slot) screen->PlayerDisconnected(*slot);
}

void PlayFabManager::onLeftRoom() {
  if (inRealMoneyMenu()) return;
  resetAfterLeaving(GameManager::Instance());
}

int PlayFabManager::GetFirstFreeSlot() const { return firstFreeSlot(GameManager::Instance()); }

// [SECTION] Opponent records

void PlayFabManager::readOpponent(int slot, const std::string& id, Arrival arrival) {
  auto* accounts = device().services().accounts.get();
  if (accounts == nullptr) return;
  // The answer comes later through one of the two callbacks, so slot, id and arrival are captured
  // by value.
  accounts->getUserData(
      id, guarded([this, slot, id, arrival](const platform::UserDataRecords& records) {
        auto& session = GameManager::Instance();
        // Gives null for an absent key, otherwise a pointer into `records`. The pointers are valid
        // only during this callback, so whatever must last is copied into the session.
        auto value = [&](const std::string& key) -> const std::string* {
          auto found = records.find(key);
          return found != records.end() ? &found->second.Value : nullptr;
        };
        const std::string* loggedType = value("LoggedType");
        const std::string* name = value("PlayerName");
        // LoggedType is required, and so is PlayerName unless the type is "Facebook". A Facebook
        // record without a name passes and gets the guest name below; any other record without one
        // ends here.
        if (loggedType == nullptr || (*loggedType != "Facebook" && name == nullptr)) {
          if (arrival == Arrival::Arrived) engine::debugLog("Opponent " + id + " has no usable record");
          return;
        }
        const size_t at = static_cast<size_t>(slot);
        const std::string* avatarIndex = value("AvatarIndex");
        const bool facebookPicture = avatarIndex != nullptr && *avatarIndex == "fb";
        // getOpponentData: the name, then the picture, then the waiting screen.
        session.opponentsNames[at] = name != nullptr ? *name : "Guest857643";
        int number = 0;
        if (!facebookPicture && avatarIndex != nullptr) {
          try {
            // std::stoi throws on text without a leading number and on values too large for int;
            // both end as 0. "7" gives 7, "3x" gives 3 and "abc" gives 0.
            number = std::stoi(*avatarIndex);
          } catch (...) { number = 0; }
        }
        if (const std::string* url = value("PlayerAvatarUrl"); facebookPicture && url != nullptr && !url->empty())
          return downloadOpponentPicture(slot, id, *url);
        // A social picture without its address gets the first built-in avatar.
        if (number < 0 || number >= static_cast<int>(avatarSprites.size())) number = 0;
        // The check above keeps `number` inside the list: with 10 avatars, 12 and -1 both become
        // 0. An empty list also leaves 0, which would be out of range, hence the separate test for
        // null.
        session.opponentsAvatars[at] = avatarSprites.empty() ? nullptr : avatarSprites[static_cast<size_t>(number)];
        // Called last, so the name and picture are already in the slot when the waiting screen is
        // told. On the download path, downloadOpponentPicture makes this call instead.
        addPlayerJoined(slot, id);
      }),
      [arrival](const platform::AccountError& error) {
        if (arrival == Arrival::Arrived) engine::debugLogError("Get user data error: " + error.errorMessage);
      });
}

void PlayFabManager::downloadOpponentPicture(int slot, const std::string& id, const std::string& url) {
  // The waiting room hears of the arrival once the picture is in; a picture
  // that cannot be fetched or read is the first built-in avatar.
  auto store = [this, slot, id](SpriteRef picture) {
    auto& session = GameManager::Instance();
    const size_t at = static_cast<size_t>(slot);
    if (session.opponentsIDs[at] != id) return;  // that player left meanwhile; the slot is someone else's
    if (!picture && !avatarSprites.empty()) picture = avatarSprites.front();
    session.opponentsAvatars[at] = std::move(picture);
    addPlayerJoined(slot, id);
  };
  // `store` is copied into the callback along with its slot and id, since this method has returned
  // by the time the picture arrives.
  downloadPicture(url, guarded([store](const SpriteRef& picture) { store(picture); }));
}

void PlayFabManager::addPlayerJoined(int slot, const std::string& id) {
  if (auto* screen = waitingScreen()) screen->PlayerJoined(slot, id);
}

// [SECTION] Room events

void PlayFabManager::onEvent(uint8_t code, const protocol::Value& content, int32_t sender) {
  OnEvent(code, content, sender);
}

void PlayFabManager::OnEvent(uint8_t code, const protocol::Value& content, int32_t sender) {
  auto& session = GameManager::Instance();
  // Evaluated only in the cases that call it, because not every event has to come from the master:
  // ReadyToPlay may come from any player in the room.
  auto fromMaster = [&] { return acceptFromMaster(code, sender); };
  // The real-money room manager starts its own matches and seats its own menu.
  const bool realMoneyStart =
      code == eventCode(EnumPhoton::BeginPrivateGame) || code == eventCode(EnumPhoton::StartGame) ||
      code == eventCode(EnumPhoton::StartWithBots) || code == eventCode(EnumPhoton::Twoplayergame) ||
      code == eventCode(EnumPhoton::Threeplayergame);
  if ((realMoneyStart && inRealMoneyScene()) || (code == eventCode(EnumPhoton::SetColor) && inRealMoneyMenu())) return;
  switch (code) {
    case eventCode(EnumPhoton::BeginPrivateGame):
    case eventCode(EnumPhoton::StartGame):
      // The master raises this event after its own LoadGameScene. On the receiving devices the
      // same method skips the seating event, loads the scene and takes their entry fee.
      if (fromMaster()) LoadGameScene();
      return;
    case eventCode(EnumPhoton::StartWithBots): {
      const auto* snapshot = currentRoom();
      // The device's own event is dropped before the master check.
      if (snapshot != nullptr && sender == snapshot->localActor) return;
      if (fromMaster()) engine::debugLog("Can call timeout for searching");
      return;
    }
    case eventCode(EnumPhoton::ReadyToPlay): {
      // Each player of the room counts once, however often its device says so.
      if (!sentFromRoom(sender)) return ignoreEvent(code, sender, "the sender is not in the room");
      const auto* snapshot = currentRoom();
      // onJoinedRoom returns early in the game scene and on a rejoin, without recording the room.
      // This comparison catches that case, so senders of a previous room do not block players
      // here.
      if (snapshot != nullptr && snapshot->name != roomJoinedName_) {
        roomJoinedName_ = snapshot->name;
        readySenders_.clear();
      }
      if (std::find(readySenders_.begin(), readySenders_.end(), sender) != readySenders_.end())
        return ignoreEvent(code, sender, "that player is already ready");
      // The list and the count grow together. Ready events from actors 2, 3 and 2 again add two to
      // the count, since the third is refused above.
      readySenders_.push_back(sender);
      session.readyPlayersCount += 1;
      return;
    }
    case eventCode(EnumPhoton::SetColor):
      // The type check protects applySeatOrder, whose std::get throws on any other content. It
      // also runs first, so a malformed event never reaches the master check.
      if (!std::holds_alternative<protocol::TextArray>(content) || !fromMaster()) return;
      applySeatOrder(content);
      return;
    case eventCode(EnumPhoton::Twoplayergame):
    case eventCode(EnumPhoton::Threeplayergame):
      if (fromMaster()) applyPlayerCount(session, code);
      return;
    default: return;
  }
}

void PlayFabManager::applySeatOrder(const protocol::Value& content) {
  auto& session = GameManager::Instance();
  const auto& seating = std::get<protocol::TextArray>(content);
  const SeatOrder order = seatOrderFor(seating, PlayFabId, session.opponentsIDs);
  colourRotation() = order.rotation;
  // The master sends the seating from its own slots, itself first and then its opponents in order,
  // and receives it back because it raises it to all. Its slots already match, so it takes the
  // rotation but swaps nothing.
  if (roomClient() != nullptr && roomClient()->isMasterClient()) return;
  swapSeats(session, order);
}

}  // namespace ludo
