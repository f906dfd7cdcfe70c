#include "online/ControlAvatars.h"

#include <algorithm>
#include <chrono>

#include "core/GameManager.h"
#include "core/StaticStrings.h"
#include "engine/AudioSource.h"
#include "engine/Device.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "online/PlayFabManager.h"
#include "online/RoomEventCodes.h"
#include "platform/rooms/RoomClient.h"
#include "platform/rooms/SentOrLogged.h"
#include "platform/services/Services.h"

namespace ludo {

namespace {

void play(engine::AudioSource* sound) {
  if (sound != nullptr) sound->play();
}

void setBackgroundTimeout(float milliseconds) {
  if (auto* room = PlayFabManager::room())
    room->setBackgroundTimeout(std::chrono::milliseconds(static_cast<int64_t>(milliseconds)));
}

}  // namespace

void ControlAvatars::awake() { GameManager::Instance().controlAvatars = this; }

void ControlAvatars::start() { show(matchPlayersCanvas, false); }

void ControlAvatars::onDestroy() {
  auto& session = GameManager::Instance();
  if (session.controlAvatars == this) session.controlAvatars = nullptr;
}

void ControlAvatars::onApplicationPause(bool) {
  if (auto* room = PlayFabManager::room()) room->sendOutgoingCommands();
}

bool ControlAvatars::privateCreator() const {
  const auto& session = GameManager::Instance();
  return session.type == MyGameType::Private && !session.JoinedByID;
}

// [SECTION] A new search

void ControlAvatars::reset() {
  auto& session = GameManager::Instance();
  const bool creator = privateCreator();
  setBackgroundTimeout(creator ? StaticStrings::photonDisconnectTimeoutLong : StaticStrings::photonDisconnectTimeout);
  GameSceneLoaded = false;
  if (session.type == MyGameType::TwoPlayer)
    session.requiredPlayers = NumberOfPlayers;
  else
    session.requiredPlayers = StaticStrings::isFourPlayerModeEnabled ? 4 : 2;

  if (creator) {
    show(RoomIDObject, true);
    if (RoomIDText != nullptr) RoomIDText->text = "Fetching...";
    for (auto* bar : progressBars) show(bar, false);
    show(versus1, false);
    show(versus2, true);
  } else {
    for (auto* bar : progressBars) show(bar, true);
    show(RoomIDObject, false);
    show(versus1, true);
    show(versus2, false);
  }
  show(CancelButton, false);
  show(StartPrivateButton, false);
  // A search starts with its cancel control, even after an earlier cancel hid it.
  show(cancelGameButton, !creator);
  for (auto* invite : InviteToJoinButtons) show(invite, creator);
  for (auto* place : OppoAvatar) show(place, false);
  if (!StaticStrings::isFourPlayerModeEnabled)
    for (size_t slot : {1u, 2u}) {
      show(OppoAvatar[slot], false);
      show(InviteToJoinButtons[slot], false);
    }
  show(matchPlayersCanvas, true);
  for (size_t slot = 0; slot < OppoProgressBar.size(); ++slot) {
    const bool searching = session.requiredPlayers == 2 ? slot == 0 : static_cast<int>(slot) < NumberOfPlayers - 1;
    show(OppoProgressBar[slot], searching);
  }
}

void ControlAvatars::setCancelButton() {
  if (GameManager::Instance().type == MyGameType::Private) show(CancelButton, true);
}

void ControlAvatars::updateRoomID(const std::string& name) {
  GameManager::Instance().privateRoomID = name;
  if (RoomIDText != nullptr) RoomIDText->text = name;
  if (GameManager::Instance().type == MyGameType::Private) engine::debugLog("Private room code: " + name);
}

void ControlAvatars::showPrivateStart() {
  show(StartPrivateButton, privateCreator() && GameManager::Instance().currentPlayersCount > 1);
}

// [SECTION] Arrivals and departures

void ControlAvatars::PlayerJoined(int slot, const std::string& id) {
  auto& session = GameManager::Instance();
  session.currentPlayersCount += 1;
  const auto& ids = session.opponentsIDs;
  if (std::find(ids.begin(), ids.end(), id) == ids.end()) return;
  play(playerJoin);
  if (slot >= 0 && slot < 3) {
    const size_t at = static_cast<size_t>(slot);
    show(InviteToJoinButtons[at], false);
    show(OppoAvatar[at], true);
    if (OppoAvatarImage[at] != nullptr && session.opponentsAvatars[at])
      OppoAvatarImage[at]->sprite = session.opponentsAvatars[at];
    if (OppoNameText[at] != nullptr) OppoNameText[at]->text = session.opponentsNames[at];
    show(OppoProgressBar[at], false);
  }
  showPrivateStart();
  auto* manager = PlayFabManager::instance();
  if (manager == nullptr) return;
  auto* room = PlayFabManager::room();
  if (session.currentPlayersCount < session.requiredPlayers) {
    if (room != nullptr && room->isMasterClient()) manager->WaitForNewPlayer();
  } else if (room == nullptr || !room->inRoom() || room->isMasterClient()) {
    manager->StartGame();
  }
}

void ControlAvatars::PlayerDisconnected(int slot) {
  auto& session = GameManager::Instance();
  if (slot < 0 || slot >= 3 || session.opponentsIDs[static_cast<size_t>(slot)].empty()) return;
  const size_t at = static_cast<size_t>(slot);
  play(playerLeft);
  session.currentPlayersCount -= 1;
  session.opponentsIDs[at].clear();
  session.opponentsNames[at].clear();
  session.opponentsAvatars[at] = nullptr;
  if (privateCreator()) show(InviteToJoinButtons[at], true);
  show(OppoAvatar[at], false);
  if (OppoNameText[at] != nullptr) OppoNameText[at]->text.clear();
  // The place searches again.
  show(OppoProgressBar[at], session.requiredPlayers == 2 ? at == 0 : static_cast<int>(at) < NumberOfPlayers - 1);
  showPrivateStart();
}

void ControlAvatars::ShowJoinFailed(const std::string&) { show(FailedToJoinRoomWindow, true); }

// [SECTION] Controls

void ControlAvatars::CancelWaitingForPlayer() {
  auto* manager = PlayFabManager::instance();
  if (manager != nullptr) manager->CancelWaitingForPlayer();
}

void ControlAvatars::cancelMatching() {
  show(cancelGameButton, false);
  invoke("cancelMatching", kCancelDelay, [this] {
    const auto* room = PlayFabManager::currentRoom();
    if (foundPlayer || (room != nullptr && room->players.size() > 1)) return;
    if (auto* client = PlayFabManager::room()) platform::sentOrLogged(client->leaveRoom(), "Leaving the room");
    hideScreen();
    setBackgroundTimeout(StaticStrings::photonDisconnectTimeoutLong);
    if (auto* manager = PlayFabManager::instance()) manager->imReady = false;
  });
}

void ControlAvatars::StartGamePrivate() {
  if (auto* manager = PlayFabManager::instance()) manager->StartGame();
}

void ControlAvatars::ShareCode() {
  const std::string code = RoomIDText != nullptr ? RoomIDText->text : GameManager::Instance().privateRoomID;
  const std::string text = StaticStrings::SharePrivateLinkMessage + " " + code + "\n\n" +
                           StaticStrings::SharePrivateLinkMessage2 +
                           " https://play.google.com/store/apps/details?id=" + StaticStrings::AndroidPackageName;
  device().services().shareSheet->shareText(StaticStrings::notificationTitle, text);
}

void ControlAvatars::startGame() {
  auto& session = GameManager::Instance();
  if (auto* manager = PlayFabManager::instance()) manager->imReady = true;
  auto* room = PlayFabManager::room();
  if (!session.offlineMode && room != nullptr)
    platform::sentOrLogged(room->raiseEvent(eventCode(RoomNotice::WaitingRoomMatchStart),
                                            std::to_string(session.cueIndex) + "-" + std::to_string(session.cueTime),
                                            protocol::Receivers::Others),
                           "The match start");
  const auto* snapshot = PlayFabManager::currentRoom();
  if (snapshot == nullptr || snapshot->players.size() <= 1) opponentGone();
}

void ControlAvatars::opponentGone() {
  cancelInvoke();
  show(rightCoins, false);
  show(leftcoins, false);
  show(cantPlayNowOppo, true);
  if (auto* client = PlayFabManager::room()) platform::sentOrLogged(client->leaveRoom(), "Leaving the room");
  invoke("cancelGame", kOpponentGoneDelay, [this] {
    show(cantPlayNowOppo, false);
    hideScreen();
    setBackgroundTimeout(StaticStrings::photonDisconnectTimeoutLong);
  });
}

void ControlAvatars::hideScreen() {
  show(matchPlayersCanvas, false);
  if (searchEnded) searchEnded();
}

void ControlAvatars::showLongTimeMessage() {
  if (!foundPlayer && gameObject().activeInHierarchy()) show(longTimeMessage, true);
}

void ControlAvatars::hideLongTimeMessage() { show(longTimeMessage, false); }

}  // namespace ludo
