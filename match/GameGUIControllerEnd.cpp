// The second half of GameGUIController: places and prizes, the end of the
// match, players who leave, the result window, leaving to the menu, and the
// buttons that reach outside (share, add friend).
//
// [SECTION] Prizes
// [SECTION] Finishing
// [SECTION] End of the match
// [SECTION] Players who leave
// [SECTION] Leaving the match
// [SECTION] Sharing and friends

#include <algorithm>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <optional>

#include "core/GameManager.h"
#include "core/StaticStrings.h"
#include "core/Ticks.h"
#include "engine/AudioSource.h"
#include "engine/Device.h"
#include "engine/Object.h"
#include "engine/Png.h"
#include "engine/Text.h"
#include "match/GameDiceController.h"
#include "match/GameFinishWindowController.h"
#include "match/GameGUIController.h"
#include "match/LudoPawnController.h"
#include "match/PlayerAvatarController.h"
#include "match/PlayerObject.h"
#include "online/PlayFabManager.h"
#include "platform/rooms/RoomClient.h"
#include "platform/services/Services.h"
#include "rest/APIManager.h"
#include "room/CurrentRoom.h"
#include "room/EventSenders.h"
#include "room/RoomEventCodes.h"
#include "rules/EventTexts.h"

namespace ludo {

namespace {

constexpr double kDisconnectGrace = 2.0;  // a player back within this is never taken out
constexpr int64_t kTicksPerSecond = 10'000'000;

void setText(engine::Text* text, const std::string& value) {
  if (text != nullptr) text->text = value;
}

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t begin = 0;
  while (true) {
    const size_t end = text.find(separator, begin);
    parts.push_back(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
    if (end == std::string::npos) return parts;
    begin = end + 1;
  }
}

void reportResult(int gameStatus) {
  auto& session = GameManager::Instance();
  // Without a chosen table (offline play started straight into the match)
  // the result is still recorded, for table 0.
  const int table = session.currentBetting ? session.currentBetting->id : 0;
  auto* manager = session.playfabManager;
  if (manager != nullptr && manager->apiManager != nullptr)
    manager->apiManager->UpdatePlayerStats(table, gameStatus);
  else
    engine::debugLog("UpdatePlayerStats skipped: no REST client on this device");
}

// A stored tick count (64 bits: about 6.4e17 today), or nothing.
std::optional<int64_t> parseTicks(const std::string& text) {
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

std::string storeListingLink() {
  return "https://play.google.com/store/apps/details?id=" + StaticStrings::AndroidPackageName;
}

}  // namespace

// [SECTION] Prizes

void GameGUIController::computePrizes() {
  auto& session = GameManager::Instance();
  firstPlacePrize = session.offlineMode && !session.BotOnlineMode ? 0 : session.currentWinningAmount;
  secondPlacePrize = 0;
  show(FistPrize, true);
  setText(FistPrizeValue, std::to_string(session.currentWinningAmount));
  setText(firstPrizeText, std::to_string(firstPlacePrize));
  setText(secondPrizeText, std::to_string(secondPlacePrize));
  show(SecondPrizeObject, false);
  if (firstPrizeObject != nullptr && SecondPrizeObject != nullptr)
    firstPrizeObject->setPosition(SecondPrizeObject->position());
}

// [SECTION] Finishing

void GameGUIController::FinishedGame() {
  auto& session = GameManager::Instance();
  if (session.currentPlayer == nullptr) return;
  const std::string id = session.currentPlayer->id;
  SetFinishGame(id, id == localNickname());
}

void GameGUIController::FinishGame(const std::string& content) { SetFinishGame(content, false); }

void GameGUIController::SetFinishGame(const std::string& id, bool me) {
  if (me && iFinished) return;
  auto found =
      std::find_if(playerObjects.begin(), playerObjects.end(), [&](const auto& entry) { return entry->id == id; });
  if (found == playerObjects.end()) return;  // not a seat of this match
  const auto seat = *found;
  // A seat is placed once, however many devices report it.
  if (std::find(playersFinished.begin(), playersFinished.end(), seat) != playersFinished.end()) return;
  auto& session = GameManager::Instance();

  playersFinished.push_back(seat);
  const int place = static_cast<int>(playersFinished.size());
  auto* avatar = avatarOf(*seat);
  if (avatar != nullptr) {
    avatar->setName("");
    avatar->Active = false;
    avatar->finished = true;
  }
  seat->isActive = false;
  show(seat->dice, false);

  ActivePlayersInRoom =
      static_cast<int>(std::count_if(playerObjects.begin(), playerObjects.end(),
                                     [](const auto& entry) { return !entry->isBot && seatPlays(*entry); }));

  const std::string nickname = localNickname();
  const bool localSeat = (!nickname.empty() && seat->id == nickname) || (session.offlineMode && seat->id == seat->name);
  if (localSeat) reportResult(place == 1 ? 1 : 0);
  if (place == 1 && avatar != nullptr) avatar->showCrown();

  if (me) {
    auto* room = roomClient();
    if (!session.offlineMode && room != nullptr)
      room->setBackgroundTimeout(
          std::chrono::milliseconds(static_cast<int64_t>(StaticStrings::photonDisconnectTimeoutLong)));
    iFinished = true;
    if (ActivePlayersInRoom >= 0) {
      if (session.offlineMode) {
        if (myIndex >= 0 && myIndex < static_cast<int>(playerObjects.size())) FinishGame(playerObjects[myIndex]->id);
      } else {
        raise(eventCode(EnumPhoton::FinishedGame), nickname, protocol::Receivers::Others);
      }
      SendFinishTurn();
    }
    if (!session.offlineMode && place == 1 && WinSound != nullptr) WinSound->play();
    if (session.offlineMode && session.currentPlayer != nullptr && session.currentPlayer->isBot) SendFinishTurn();
  }
  if (!me && seat->isBot) SendFinishTurn();

  if (avatar != nullptr) avatar->setPositionSprite(place);
  CheckPlayersIfShouldFinishGame();

  // No other device announces a finish made here: when a seat played on this
  // device finishes and others still play, its turn passes now (its clock is
  // held by the move that finished it and would never run out).
  if (!me && !seat->isBot && (session.offlineMode || session.LetPlayOffline) && session.currentPlayer == seat)
    passTurnAfterLocalFinish();
}

void GameGUIController::passTurnAfterLocalFinish() {
  if (FinishWindowActive || ActivePlayersInRoom < 2) return;
  setCurrentPlayerIndex(currentPlayerIndex);
  if (GameManager::Instance().LocalMode) handOverLocalSeat();
  SetTurn();
}

// [SECTION] End of the match

void GameGUIController::CheckPlayersIfShouldFinishGame() {
  if (FinishWindowActive) return;
  const int k = ActivePlayersInRoom;
  if (k == 1 && !iFinished) {
    StopAndFinishGame();
  } else if (k == 1 && iFinished) {
    if (CheckIfOtherPlayerIsBot()) {
      AddBotToListOfWinners();
      StopAndFinishGame();
    }
  } else if (k == 0) {
    StopAndFinishGame();
  } else if (k >= 2 && iFinished) {
    show(TIPButtonObject, true);
  }
}

void GameGUIController::StopAndFinishGame() {
  StopTimers();
  if (!GameManager::Instance().offlineMode) SetFinishGame(localNickname(), true);
  ShowGameFinishWindow();
}

void GameGUIController::EndStalledMatch() {
  if (FinishWindowActive) return;
  StopTimers();
  if (playersFinished.empty()) firstPlacePrize = 0;
  ShowGameFinishWindow();
}

void GameGUIController::ShowGameFinishWindow() {
  if (FinishWindowActive) return;
  FinishWindowActive = true;
  std::vector<std::shared_ptr<PlayerObject>> otherPlayers;
  for (auto& entry : playerObjects) {
    auto* avatar = avatarOf(*entry);
    const bool unsettled = avatar != nullptr ? avatar->Active && !avatar->finished : entry->isActive;
    if (unsettled) otherPlayers.push_back(entry);
  }
  if (GameFinishWindow == nullptr) return;
  if (auto* window = GameFinishWindow->getComponent<GameFinishWindowController>()) {
    window->localPlayerId = myId;
    window->showWindow(playersFinished, otherPlayers, firstPlacePrize, secondPlacePrize);
  }
}

bool GameGUIController::CheckIfOtherPlayerIsBot() {
  for (auto& entry : playerObjects) {
    if (!entry->isBot) continue;
    auto* avatar = avatarOf(*entry);
    if (avatar != nullptr && avatar->Active) {
      avatar->finished = true;
      return true;
    }
  }
  return false;
}

void GameGUIController::AddBotToListOfWinners() {
  for (auto& entry : playerObjects) {
    auto* avatar = avatarOf(*entry);
    if (entry->isBot && avatar != nullptr && avatar->Active) playersFinished.push_back(entry);
  }
}

void GameGUIController::FinishGameForAll() {
  for (auto& entry : playerObjects)
    if (auto* avatar = avatarOf(*entry)) avatar->finished = true;
}

// [SECTION] Players who leave

void GameGUIController::onPlayerLeftRoom(const protocol::PlayerInfo& player) {
  // A dropped player keeps its place for the room's time-to-live and may come
  // back (the connection watch holds the clocks meanwhile); it leaves the
  // match once the room lets it go.
  const auto* snapshot = currentRoom();
  if (snapshot != nullptr && snapshot->player(player.actorNumber) != nullptr) return;
  LeftPlayer.push_back(player);
  invoke("DisconnectPlayer", kDisconnectGrace, [this] { DisconnectPlayer(); });
}

void GameGUIController::onPlayerEnteredRoom(const protocol::PlayerInfo& player) {
  std::erase_if(LeftPlayer, [&](const protocol::PlayerInfo& left) { return left.nickname == player.nickname; });
}

void GameGUIController::DisconnectPlayer() {
  show(Waitings, false);
  for (size_t k = 0; k < playerObjects.size(); ++k) {
    const auto& id = playerObjects[k]->id;
    const bool gone = std::any_of(LeftPlayer.begin(), LeftPlayer.end(),
                                  [&](const protocol::PlayerInfo& left) { return left.nickname == id; });
    if (gone) setPlayerDisconnected(static_cast<int>(k));
  }
  CheckPlayersIfShouldFinishGame();
}

void GameGUIController::setPlayerDisconnected(int i) {
  if (i < 0 || i >= static_cast<int>(playerObjects.size())) return;
  // LeftPlayer keeps everyone who left, so a seat comes up again at every
  // later departure; it is taken out of play only once.
  if (std::find(disconnectedSeats_.begin(), disconnectedSeats_.end(), i) != disconnectedSeats_.end()) return;
  requiredToStart -= 1;
  if (FinishWindowActive) return;
  disconnectedSeats_.push_back(i);
  auto& entry = *playerObjects[i];
  auto* avatar = avatarOf(entry);
  const bool finished = avatar != nullptr && avatar->finished;
  if (!finished) ActivePlayersInRoom -= 1;
  if (i == currentPlayerIndex && ActivePlayersInRoom >= 2) {
    setCurrentPlayerIndex(i);
    if (AllPlayersReady) SetTurn();
  }
  if (avatar != nullptr) avatar->PlayerLeftRoom();
  show(entry.dice, false);
  if (!finished)
    for (auto* pawnObject : entry.pawns)
      if (pawnObject != nullptr)
        if (auto* pawn = pawnObject->getComponent<LudoPawnController>()) pawn->GoToInitPosition(false);
}

// [SECTION] Leaving the match

void GameGUIController::updateAdCounter() {
  auto& record = GameManager::Instance().myPlayerData;
  const int64_t now = nowTicks();  // the record keeps local-time ticks
  const auto last = parseTicks(record.GetLastAdTime());
  const auto count = rules::parseDecimal(record.GetLastAdCount());
  if (!count) return;
  // A corrupt stored time counts as long ago.
  const int64_t lastTicks = last ? *last : 0;
  const double elapsed = static_cast<double>(now - lastTicks) / kTicksPerSecond;
  if (elapsed <= 3600) return;
  if (*count > 2) {
    if (elapsed > 86400)
      record.UpdateUserData({{MyPlayerData::AdLastFreeTime, std::to_string(now)}, {MyPlayerData::AdLastCount, "0"}});
  } else {
    record.UpdateUserData(
        {{MyPlayerData::AdLastFreeTime, std::to_string(now)}, {MyPlayerData::AdLastCount, std::to_string(*count + 1)}});
  }
}

void GameGUIController::LeaveGame(bool finishWindow) {
  auto& session = GameManager::Instance();
  auto* room = roomClient();
  if (!session.offlineMode) updateAdCounter();
  if (iFinished && !finishWindow) {
    ShowGameFinishWindow();
    return;
  }
  // A real-money match goes back to the real-money menu.
  const std::string menu = device().scenes().activeScene() == "GameScene_RMG" ? "MenuScene_RMG" : "MenuScene";
  if (session.offlineMode) {
    // A match without a room goes back to the menu whether or not the device
    // has a network: the menu itself plays offline, and waiting for a
    // network would leave a player without one on the match screen for good.
    session.resetAllData();
    device().scenes().loadScene(menu);
    if (room != nullptr && room->isConnected()) room->disconnect();
    return;
  }
  auto& prefs = device().prefs();
  prefs.setInt("GamesPlayed", prefs.getInt("GamesPlayed", 1) + 1);
  device().scenes().loadScene(menu);
  if (room != nullptr) {
    room->setBackgroundTimeout(
        std::chrono::milliseconds(static_cast<int64_t>(StaticStrings::photonDisconnectTimeoutLong)));
    if (room->isConnected()) room->disconnect();
  }
  if (session.playfabManager != nullptr) session.playfabManager->roomOwner = false;
  session.roomOwner = false;
  session.resetAllData();
}

// [SECTION] Sharing and friends

void GameGUIController::FacebookShare() {
  if (device().prefs().getString("LoggedType") != "Facebook") return;
  platform::SocialSdk& social = *device().services().social;
  social.shareLink(storeListingLink(), StaticStrings::facebookShareLinkTitle, "",
                   [](const platform::SocialSdk::ShareResult& result) {
                     if (result.cancelled || !result.error.empty() || !result.postId.empty()) return;
                     if (auto* manager = GameManager::Instance().playfabManager)
                       manager->addCoinsRequest(StaticStrings::rewardCoinsForShareViaFacebook);
                   });
}

void GameGUIController::ShareScreenShot() {
  const std::string text = StaticStrings::ShareScreenShotText + " " + storeListingLink();
  startCoroutine([](GameGUIController* self, std::string message) -> engine::Coroutine {
    co_await engine::endOfFrame();
    auto* renderer = self->device().renderer();
    if (renderer == nullptr) {
      engine::debugLogWarning("ShareScreenShot: nothing is drawn on this device, so there is no picture");
      co_return;
    }
    const auto folder = self->device().cacheDir();
    if (folder.empty()) co_return;  // logged by the device
    const auto file = folder / "Ludo.png";
    if (engine::writePng(file, renderer->capture(), engine::PngChannels::Rgb) != engine::WriteResult::Written) {
      engine::debugLogError("ShareScreenShot: could not write " + file.string());
      co_return;
    }
    self->device().services().shareSheet->shareFile(file.string(), StaticStrings::notificationTitle, message);
  }(this, text));
}

void GameGUIController::AddFriendButtonClick() {
  const std::string friendId = CurrentPlayerID;
  if (PlayerObject::isBotId(friendId)) {
    show(addedFriendWindow, true);
    return;
  }
  auto* client = device().services().accounts.get();
  if (client == nullptr) {
    show(addedFriendWindow, true);
    return;
  }
  // The answer may come after the player left the match: the friend was
  // still added and is still told, but there is no window left to confirm in.
  const auto confirm = guarded([this] { show(addedFriendWindow, true); });
  client->addFriend(
      friendId,
      [confirm, friendId] {
        raise(eventCode(EnumPhoton::AddFriend), localNickname() + ";" + GameManager::Instance().nameMy + ";" + friendId,
              protocol::Receivers::Others);
        confirm();
      },
      [confirm](const platform::AccountError&) { confirm(); });
}

void GameGUIController::receiveFriendRequest(const std::string& text, int32_t sender) {
  if (device().prefs().getInt(StaticStrings::FriendsRequestesKey, 0) != 0) return;
  const auto parts = split(text, ';');
  const std::string me = localNickname();
  if (parts.size() < 3 || me.empty() || parts[2] != me) return;
  // The friend to add is the sender, never somebody it names.
  if (!sentByPlayer(sender, parts[0]))
    return ignoreEvent(eventCode(EnumPhoton::AddFriend), sender, "a device asks only in its own player's name");
  const std::string message = parts[1] + " want to add you to Friends";
  if (ShowFriendRequest)
    ShowFriendRequest(parts[0], message);
  else
    engine::debugLog("Friend request from " + parts[0] + ": " + message);
}

}  // namespace ludo
