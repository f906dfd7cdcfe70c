/*
 * Shows one invitation or one notice at a time in a shared window and carries an accepted
 * challenge through to the join. An invitation stores its sender and room in members that the
 * button methods read back later, so a newer invitation replaces an older one. An accept is split
 * over two methods: JoinRoom answers the friend and starts polling for the lobby, while hideDialog
 * marks the session as a private match and leaves the current room.
 */
#include "social/PhotonChatListener.h"

#include "core/GameManager.h"
#include "core/StaticStrings.h"
#include "engine/Animator.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Prefs.h"
#include "engine/Text.h"
#include "online/PlayFabManager.h"
#include "online/SetMyData.h"
#include "platform/rooms/RoomClient.h"
#include "platform/rooms/SentOrLogged.h"
#include "room/CurrentRoom.h"
#include "social/ChatMessages.h"
#include "social/FriendsChat.h"

namespace ludo {

namespace {

void setShown(engine::Object* o, bool shown) {
  if (o != nullptr) o->setActive(shown);
}

}  // namespace

PhotonChatListener* PhotonChatListener::current() {
  engine::Object* dialog = GameManager::Instance().invitationDialog;
  return dialog != nullptr ? dialog->getComponent<PhotonChatListener>() : nullptr;
}

void PhotonChatListener::awake() { GameManager::Instance().invitationDialog = &gameObject(); }

// Clears the registration only while it still names this object; a dialog that awoke later has put
// itself there and must stay reachable.
void PhotonChatListener::onDestroy() {
  auto& session = GameManager::Instance();
  if (session.invitationDialog == &gameObject()) session.invitationDialog = nullptr;
}

bool PhotonChatListener::isShowing() const { return window != nullptr && window->activeSelf(); }

void PhotonChatListener::show(bool shown) {
  const char* state = shown ? "InvitationDialogShow" : "InvitationDialogHide";
  if (shown) setShown(window, true);
  if (animator != nullptr && animator->hasState(state)) animator->play(state);
  if (!shown) setShown(window, false);
}

void PhotonChatListener::showInvitationDialog(int, const std::string& name, const std::string& id,
                                              const std::string& room, int table) {
  // Returns before any member changes, so whatever the dialog shows at that moment keeps its type
  // and buttons.
  if (device().prefs().getInt(StaticStrings::PrivateRoomKey, 0) != 0) return;
  leftRoom = false;
  Joined = false;
  senderID = id;
  roomName = room;
  type = "invited";
  if (payoutCoinsText != nullptr) payoutCoinsText->text = std::to_string(table);
  setShown(payoutCoinsText != nullptr ? &payoutCoinsText->gameObject() : nullptr, true);
  setShown(acceptButton, true);
  setShown(rejectButton, true);
  setShown(okButton, false);
  if (text != nullptr) text->text = name + " invite you to private room.";
  show(true);
  // A late accept would look for a room its creator has given up on.
  cancelInvoke("ChallengeTimeout");
  // The type is tested again when the time is up, so a notice that has taken over the window stays
  // open until it is closed.
  invoke("ChallengeTimeout", FriendsChat::kChallengeTimeout, [this] {
    if (type == "invited" && isShowing()) show(false);
  });
}

void PhotonChatListener::showNotice(const std::string& noticeType, const std::string& message) {
  cancelInvoke("ChallengeTimeout");
  type = noticeType;
  setShown(payoutCoinsText != nullptr ? &payoutCoinsText->gameObject() : nullptr, false);
  setShown(acceptButton, false);
  setShown(rejectButton, false);
  setShown(okButton, true);
  if (text != nullptr) text->text = message;
  show(true);
}

void PhotonChatListener::hideDialog(const std::string& a) {
  cancelInvoke("ChallengeTimeout");
  if (a == "accepted") {
    auto& session = GameManager::Instance();
    session.type = MyGameType::Private;
    session.JoinedByID = true;
    session.requiredPlayers = 2;
    // Only a player who really was in a room gets leftRoom, which joinWhenInLobby later copies
    // into Joined.
    if (auto* room = roomClient(); room != nullptr && room->inRoom()) {
      leftRoom = true;
      platform::sentOrLogged(room->leaveRoom(), "Leaving the room");
    }
  }
  show(false);
}

void PhotonChatListener::reject() {
  if (auto* chat = FriendsChat::instance()) chat->answerChallenge(senderID, social::kChallengeDeclined);
  hideDialog("rejected");
}

void PhotonChatListener::JoinRoom(const std::string& a) {
  if (a != "accepted") return;
  auto& session = GameManager::Instance();
  // With 500 coins against a payout of 1000 the session's dialog opens instead, and no answer is
  // sent and no join starts. Equal amounts pass.
  if (session.coinsCount < session.payoutCoins) {
    if (session.dialog != nullptr) session.dialog->setActive(true);
    return;
  }
  if (auto* chat = FriendsChat::instance()) chat->answerChallenge(senderID, social::kChallengeAccepted);
  joinWhenInLobby(0);
}

// After leaving a room the client goes back to the master server and the
// lobby first; the join waits for that.
void PhotonChatListener::joinWhenInLobby(double waited) {
  auto* manager = PlayFabManager::instance();
  if (manager == nullptr) return;
  if (manager->isInLobby && manager->isInMaster) {
    Joined = leftRoom;
    // Held across the join call and put back after it, so the session's payout is the same before
    // and after.
    const int payout = GameManager::Instance().payoutCoins;
    if (!manager->JoinPrivateRoom(roomName))
      engine::debugLogWarning("The private room " + roomName + " could not be joined");
    GameManager::Instance().payoutCoins = payout;
    // The friend's room is waited in as any private room.
    if (SetMyData* waiting = SetMyData::current()) waiting->MatchPlayer();
    return;
  }
  if (auto* room = roomClient();
      room != nullptr && room->state() == platform::RoomClientState::Disconnected && !isInvoking("Reconnect")) {
    // A match ends by leaving the service; the join needs it back.
    manager->Login();
    // The empty callback is only a marker: while it is pending, isInvoking("Reconnect") holds and
    // the retries every half second don't log in again.
    invoke("Reconnect", kJoinGiveUp, [] {});
  }
  if (waited >= kJoinGiveUp) {
    engine::debugLogWarning("The lobby was not reached again: the challenge is dropped");
    return;
  }
  // The waited time travels in the capture: 0, 0.5, 1.0 and so on. The call that arrives with 15.0
  // still tests the lobby first and only then gives up.
  invoke("JoinRoom", kJoinRetry, [this, waited] { joinWhenInLobby(waited + kJoinRetry); });
}

}  // namespace ludo
