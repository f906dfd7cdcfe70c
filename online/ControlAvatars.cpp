/*
 * Drives a waiting room from the search to the match start or its cancellation. reset puts
 * requiredPlayers into the session and lays out the screen for a private creator or another
 * search; PlayerJoined and PlayerDisconnected then keep currentPlayersCount and the opponent
 * places up to date. Once the count reaches requiredPlayers the room manager is asked to start,
 * while startGame announces the match and checks that someone is still there. Cancelling and a
 * vanished opponent both end in hideScreen, which calls searchEnded. Screens differ through Rules
 * and the virtual session, roomManager and registerIn.
 */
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
#include "online/RoomManagerBase.h"
#include "platform/rooms/RoomClient.h"
#include "platform/rooms/SentOrLogged.h"
#include "platform/services/Services.h"
#include "room/CurrentRoom.h"
#include "room/RoomEventCodes.h"

namespace ludo {

namespace {

void play(engine::AudioSource* sound) {
  if (sound != nullptr) sound->play();
}

// The cast drops fractions of a millisecond. Without a room client nothing is set.
void setBackgroundTimeout(float milliseconds) {
  if (auto* room = roomClient())
    room->setBackgroundTimeout(std::chrono::milliseconds(static_cast<int64_t>(milliseconds)));
}

}  // namespace

// Overriding this and roomManager redirects the counting and the start requests. registerIn names
// GameManager itself, so a screen with another session must override that too.
SessionFields& ControlAvatars::session() const { return GameManager::Instance(); }

RoomManagerBase* ControlAvatars::roomManager() const { return PlayFabManager::instance(); }

void ControlAvatars::registerIn(ControlAvatars* screen) {
  auto& session = GameManager::Instance();
  // A null screen clears the registration only while it is still this one, so an old screen
  // destroyed late cannot remove a newer screen that has already registered.
  if (screen != nullptr || session.controlAvatars == this) session.controlAvatars = screen;
}

void ControlAvatars::awake() { registerIn(this); }

void ControlAvatars::start() { show(matchPlayersCanvas, false); }

void ControlAvatars::onDestroy() { registerIn(nullptr); }

// The flag is ignored, so queued room commands are flushed on pausing and on resuming alike.
void ControlAvatars::onApplicationPause(bool) {
  if (auto* room = roomClient()) room->sendOutgoingCommands();
}

// A guest who entered a private room by its code has JoinedByID set and does not count as its
// creator.
bool ControlAvatars::privateCreator() const {
  const auto& session = this->session();
  return session.type == MyGameType::Private && !session.JoinedByID;
}

// With indicatorsFollowSeats, a table for two searches at place 0 only, and NumberOfPlayers 3
// gives places 0 and 1, since the player's own seat has no place here. Without it, the answer is
// the same for each slot.
bool ControlAvatars::searchingAt(size_t slot) const {
  const auto& session = this->session();
  if (!rules.indicatorsFollowSeats) return session.requiredPlayers != 2;
  return session.requiredPlayers == 2 ? slot == 0 : static_cast<int>(slot) < session.NumberOfPlayers - 1;
}

// [SECTION] A new search

void ControlAvatars::reset() {
  auto& session = this->session();
  const bool creator = privateCreator();
  setBackgroundTimeout(creator ? StaticStrings::photonDisconnectTimeoutLong : StaticStrings::photonDisconnectTimeout);
  GameSceneLoaded = false;
  // Must be settled before the indicators at the end, because searchingAt reads it. A TwoPlayer
  // search with NumberOfPlayers 3 waits for 3 under twoSeatsFromSetup and for 2 otherwise; other
  // types wait for 4 or 2.
  if (session.type == MyGameType::TwoPlayer)
    session.requiredPlayers = rules.twoSeatsFromSetup ? session.NumberOfPlayers : 2;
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
  if (rules.cancelShownOnReset) show(cancelGameButton, !creator);
  for (auto* invite : InviteToJoinButtons) show(invite, creator);
  for (auto* place : OppoAvatar) show(place, false);
  // Has to follow the loops above: the invite loop has just shown a creator all three buttons, and
  // without four-player mode only place 0 may keep its own.
  if (!StaticStrings::isFourPlayerModeEnabled)
    for (size_t slot : {1u, 2u}) {
      show(OppoAvatar[slot], false);
      show(InviteToJoinButtons[slot], false);
    }
  show(matchPlayersCanvas, true);
  // The real-money screen leaves its first indicator as it is.
  for (size_t slot = rules.indicatorsFollowSeats ? 0 : 1; slot < OppoProgressBar.size(); ++slot)
    show(OppoProgressBar[slot], searchingAt(slot));
}

// reset hides CancelButton, so this takes effect only when called after it.
void ControlAvatars::setCancelButton() {
  if (session().type == MyGameType::Private) show(CancelButton, true);
}

void ControlAvatars::updateRoomID(const std::string& name) {
  session().privateRoomID = name;
  if (RoomIDText != nullptr) RoomIDText->text = name;
  if (rules.logsPrivateCode && session().type == MyGameType::Private) engine::debugLog("Private room code: " + name);
}

// A count of 1 is the creator alone. From 2 on the creator may start early, without waiting for
// requiredPlayers.
void ControlAvatars::showPrivateStart() {
  show(StartPrivateButton, privateCreator() && session().currentPlayersCount > 1);
}

// [SECTION] Arrivals and departures

void ControlAvatars::PlayerJoined(int slot, const std::string& id) {
  auto& session = this->session();
  // The id must already be in opponentsIDs: an unlisted one raises the count but shows nothing and
  // asks for no start.
  session.currentPlayersCount += 1;
  const auto& ids = session.opponentsIDs;
  if (std::find(ids.begin(), ids.end(), id) == ids.end()) return;
  play(playerJoin);
  if (slot >= 0 && slot < 3) {
    const size_t at = static_cast<size_t>(slot);
    show(InviteToJoinButtons[at], false);
    show(OppoAvatar[at], true);
    // An opponent without a picture leaves the sprite already on the place.
    if (OppoAvatarImage[at] != nullptr && session.opponentsAvatars[at])
      OppoAvatarImage[at]->sprite = session.opponentsAvatars[at];
    if (OppoNameText[at] != nullptr) OppoNameText[at]->text = session.opponentsNames[at];
    if (rules.indicatorsFollowSeats) show(OppoProgressBar[at], false);
  }
  showPrivateStart();
  RoomManagerBase* manager = roomManager();
  if (manager == nullptr) return;
  auto* room = roomClient();
  // With requiredPlayers 4, an arrival that makes the count 3 lets the master client go on
  // waiting, and the one that makes it 4 starts the game. In a room only the master client asks,
  // so the clients do not all request the same start; without a room this device asks itself.
  if (session.currentPlayersCount < session.requiredPlayers) {
    if (room != nullptr && room->isMasterClient()) manager->WaitForNewPlayer();
  } else if (room == nullptr || !room->inRoom() || room->isMasterClient()) {
    manager->StartGame();
  }
}

void ControlAvatars::PlayerDisconnected(int slot) {
  auto& session = this->session();
  // An empty id means a free place, so a second report for the same departure cannot lower the
  // count again.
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
  if (rules.indicatorsFollowSeats) show(OppoProgressBar[at], searchingAt(at));
  showPrivateStart();
}

void ControlAvatars::ShowJoinFailed(const std::string& message) {
  if (rules.failedJoinShowsWindow)
    show(FailedToJoinRoomWindow, true);
  else
    engine::debugLogWarning("The real-money private table could not be joined: " + message);
}

// [SECTION] Controls

void ControlAvatars::CancelWaitingForPlayer() {
  if (RoomManagerBase* manager = roomManager()) manager->CancelWaitingForPlayer();
}

void ControlAvatars::cancelMatching() {
  // Hidden at once, so the control cannot be pressed again during the delay.
  show(cancelGameButton, false);
  invoke("cancelMatching", kCancelDelay, [this] {
    const auto* room = currentRoom();
    // Someone may have arrived during the delay; the cancel is then dropped and the room kept.
    if (foundPlayer || (room != nullptr && room->players.size() > 1)) return;
    if (auto* client = roomClient()) platform::sentOrLogged(client->leaveRoom(), "Leaving the room");
    hideScreen();
    setBackgroundTimeout(StaticStrings::photonDisconnectTimeoutLong);
    if (auto* manager = PlayFabManager::instance()) manager->imReady = false;
  });
}

void ControlAvatars::StartGamePrivate() {
  if (RoomManagerBase* manager = roomManager()) manager->StartGame();
}

void ControlAvatars::ShareCode() {
  // updateRoomID writes the same code to both, so the session's copy serves a screen without the
  // text part.
  const std::string code = RoomIDText != nullptr ? RoomIDText->text : session().privateRoomID;
  const std::string text = StaticStrings::SharePrivateLinkMessage + " " + code + "\n\n" +
                           StaticStrings::SharePrivateLinkMessage2 +
                           " https://play.google.com/store/apps/details?id=" + StaticStrings::AndroidPackageName;
  device().services().shareSheet->shareText(StaticStrings::notificationTitle, text);
}

void ControlAvatars::startGame() {
  const auto& session = this->session();
  if (auto* manager = PlayFabManager::instance()) manager->imReady = true;
  auto* room = roomClient();
  if (!session.offlineMode && room != nullptr)
    platform::sentOrLogged(room->raiseEvent(eventCode(RoomNotice::WaitingRoomMatchStart),
                                            std::to_string(session.cueIndex) + "-" + std::to_string(session.cueTime),
                                            protocol::Receivers::Others),
                           "The match start");
  // The room is looked at after the announcement: no room, or one with a single player, means
  // nobody is left to play against.
  const auto* snapshot = currentRoom();
  if (snapshot == nullptr || snapshot->players.size() <= 1) opponentGone();
}

void ControlAvatars::opponentGone() {
  // Pending delayed calls go first, so a waiting cancelMatching cannot close the screen before the
  // notice has had its time.
  cancelInvoke();
  show(rightCoins, false);
  show(leftcoins, false);
  show(cantPlayNowOppo, true);
  if (auto* client = roomClient()) platform::sentOrLogged(client->leaveRoom(), "Leaving the room");
  invoke("cancelGame", kOpponentGoneDelay, [this] { cancelGame(); });
}

// Leaves no room itself; opponentGone did that before scheduling this.
void ControlAvatars::cancelGame() {
  show(cantPlayNowOppo, false);
  hideScreen();
  setBackgroundTimeout(StaticStrings::photonDisconnectTimeoutLong);
}

// searchEnded runs after the canvas is hidden, and may be unset.
void ControlAvatars::hideScreen() {
  show(matchPlayersCanvas, false);
  if (searchEnded) searchEnded();
}

void ControlAvatars::showLongTimeMessage() {
  if (!foundPlayer && gameObject().activeInHierarchy()) show(longTimeMessage, true);
}

void ControlAvatars::hideLongTimeMessage() { show(longTimeMessage, false); }

}  // namespace ludo
