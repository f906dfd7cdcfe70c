// [SECTION] Connection and status, [SECTION] Friends list, [SECTION] Challenges sent,
// [SECTION] Messages received.
#include "social/FriendsChat.h"

#include <algorithm>
#include <cctype>

#include "core/GameManager.h"
#include "core/StaticStrings.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/SceneManager.h"
#include "online/PlayFabManager.h"
#include "online/SetMyData.h"
#include "platform/rooms/ChatClient.h"
#include "platform/rooms/RoomClient.h"
#include "platform/rooms/SentOrLogged.h"
#include "platform/services/Services.h"
#include "room/CurrentRoom.h"
#include "social/ChatMessages.h"
#include "social/FacebookFriendsMenu.h"
#include "social/PhotonChatListener.h"

namespace ludo {

namespace {

// Seconds the own private room may take to open for a challenge: the last
// match's room keeps the name while its players' places time out.
constexpr double kRoomWait = 45.0;
// Within the 45 seconds of kRoomWait this leaves room for about 22 tries. Four times this value, 8
// seconds, spaces the logins in sendPendingChallenge.
constexpr double kRoomRetry = 2.0;  // seconds between tries to make it

// Strips white space at both ends only: " ab \n" gives "ab", and a text of nothing but blanks
// gives an empty one. The casts matter because isspace is undefined for negative char values.
std::string trimmed(const std::string& text) {
  size_t begin = 0, end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(begin, end - begin);
}

bool inMatchScene() { return engine::Device::current().scenes().activeScene() == "GameScene"; }

}  // namespace

// The component sits on the same object as PlayFabManager, so there is none before that manager
// exists. Callers have to test for null.
FriendsChat* FriendsChat::instance() {
  PlayFabManager* manager = PlayFabManager::instance();
  return manager != nullptr ? manager->gameObject().getComponent<FriendsChat>() : nullptr;
}

void FriendsChat::installOnOnlineManagers() {
  // Leaves a function behind instead of adding the component here. Its check keeps a manager that
  // passes through twice from getting a second listener.
  OnlineFriends::maker() = [](engine::Object& manager) {
    if (manager.getComponent<FriendsChat>() == nullptr) manager.addComponent<FriendsChat>();
  };
}

// Asked for afresh on each use, because the device's client can be absent or replaced; listen()
// handles the change.
platform::ChatClient* FriendsChat::chat() const { return device().services().chat.get(); }

// [SECTION] Connection and status

void FriendsChat::listen() {
  // Costs one comparison when nothing has changed, which lets update() call it every frame. After
  // a change the old client is left before the new one is joined, so events come from one client
  // at a time.
  if (listening_ == chat()) return;
  if (listening_ != nullptr) listening_->removeListener(*this);
  listening_ = chat();
  if (listening_ != nullptr) listening_->addListener(*this);
}

void FriendsChat::awake() { OnlineFriends::current() = this; }

void FriendsChat::onDestroy() {
  if (OnlineFriends::current() == this) OnlineFriends::current() = nullptr;
  // The client holds a reference to this listener and would otherwise go on calling a destroyed
  // object.
  if (listening_ != nullptr) listening_->removeListener(*this);
  listening_ = nullptr;
  auto& session = GameManager::Instance();
  if (session.chatClient == chat()) session.chatClient = nullptr;
}

// Can be called at any time: without a player id or token it does nothing, and a client that is
// connecting or connected is left alone.
void FriendsChat::connectToChat() {
  auto* manager = PlayFabManager::instance();
  platform::ChatClient* client = chat();
  if (manager == nullptr || client == nullptr || manager->PlayFabId.empty() || manager->authToken.empty()) return;
  // Comes before connect() so that the connection's first events already find a listener.
  listen();
  GameManager::Instance().chatClient = client;
  if (client->state() != platform::ChatClientState::Disconnected) return;
  platform::RoomConnectSettings settings;
  settings.appId = trimmed(StaticStrings::PhotonChatID);
  settings.appVersion = kChatVersion;
  settings.userId = manager->PlayFabId;
  settings.authParameters = {{"username", manager->PlayFabId}, {"Token", manager->authToken}};
  settings.nickname = manager->PlayFabId;
  // A refusal is only logged, with no retry set here; the delayed retry belongs to onDisconnected.
  if (!client->connect(settings)) engine::debugLogError("The chat presence service refused the connection request");
}

// Being paused outranks a match: a player who leaves the app in the middle of a game is shown as
// away.
int32_t FriendsChat::currentStatus() const {
  if (paused_) return kStatusAway;
  return inMatchScene() ? kStatusInMatch : kStatusOnline;
}

// Reads the pairs of id and status number that onStatusUpdate stores as text. A friend not heard
// of yet and a number that cannot be read both give 0.
int32_t FriendsChat::statusOf(const std::string& id) const {
  for (const auto& pair : GameManager::Instance().friendsStatuses)
    if (pair.size() == 2 && pair[0] == id) {
      try {
        return std::stoi(pair[1]);
      } catch (...) { return 0; }
    }
  return 0;
}

void FriendsChat::onApplicationPause(bool paused) {
  // Only the way out is announced here. On return, update() sees that the current status differs
  // from the one shown and sends the new one.
  paused_ = paused;
  // Paused, the app gets no further frame to say so.
  if (paused && subscribed_ && chat() != nullptr && chat()->setOnlineStatus(kStatusAway)) shownStatus_ = kStatusAway;
}

// Drives everything that has to wait for something else: a status change, a challenge whose room
// is not open yet, and an accepted challenge whose friend has not joined yet. Each of the last two
// is tried every frame until its string is emptied.
void FriendsChat::update() {
  listen();
  if (subscribed_ && chat() != nullptr && chat()->isConnected()) {
    const int32_t status = currentStatus();
    // The shown status is updated only when the client took the request, so a refused one is tried
    // again in the next frame.
    if (status != shownStatus_ && chat()->setOnlineStatus(status)) shownStatus_ = status;
  }
  if (!pendingTarget_.empty()) sendPendingChallenge();
  if (!acceptedBy_.empty()) startAcceptedMatch();
}

void FriendsChat::onConnected() {
  // A new connection starts with no channel and no announced status. Until onSubscribed sets the
  // flag, update() sends no status.
  subscribed_ = false;
  shownStatus_ = -1;
  platform::sentOrLogged(chat()->subscribe({kInvitationsChannel}), "The invitations channel subscription");
}

void FriendsChat::onSubscribed(const std::vector<std::string>& channels) {
  // The confirmation may be for other channels, and those do not count as ready.
  if (std::find(channels.begin(), channels.end(), kInvitationsChannel) == channels.end()) return;
  subscribed_ = true;
  shownStatus_ = currentStatus();
  platform::sentOrLogged(chat()->setOnlineStatus(shownStatus_), "The online status");
  // Friends' statuses flow from now on, whether or not the screen is opened.
  refreshFriends();
}

void FriendsChat::onDisconnected(protocol::DisconnectCause cause) {
  subscribed_ = false;
  shownStatus_ = -1;
  using protocol::DisconnectCause;
  // The end was wanted, or the same account signed in elsewhere. Reconnecting in the second case
  // would make two devices push each other out in turn.
  if (cause == DisconnectCause::DisconnectByClient || cause == DisconnectCause::ReplacedByNewLogin) return;
  engine::debugLog("Disconnected from the chat presence service (" + std::to_string(static_cast<int>(cause)) + ")");
  if (cause == DisconnectCause::AuthenticationExpired) {
    // The realtime token ran out: a new one first.
    auto* accounts = device().services().accounts.get();
    if (accounts == nullptr) return;
    accounts->getPhotonAuthenticationToken(
        trimmed(StaticStrings::PhotonAppID), guarded([this](const std::string& token) {
          // Stored in the manager first, because connectToChat reads the token from there. If no
          // token can be had, the failure is logged and no further try is set.
          if (auto* manager = PlayFabManager::instance()) manager->authToken = token;
          connectToChat();
        }),
        [](const platform::AccountError& error) { engine::debugLogError("Playfab Error: " + error.errorMessage); });
    return;
  }
  // Not in the same frame: a service that is down would be asked every frame.
  invoke("ConnectToChat", kReconnectDelay, [this] { connectToChat(); });
}

// Replaces the friend's pair or appends one, so later updates do not pile up. The session list is
// kept even with no screen open; rows made afterwards get their status from it through statusOf.
void FriendsChat::onStatusUpdate(const std::string& userId, int32_t status) {
  auto& statuses = GameManager::Instance().friendsStatuses;
  auto pair = std::find_if(statuses.begin(), statuses.end(),
                           [&](const std::vector<std::string>& p) { return !p.empty() && p[0] == userId; });
  if (pair != statuses.end())
    *pair = {userId, std::to_string(status)};
  else
    statuses.push_back({userId, std::to_string(status)});
  if (auto* menu = FacebookFriendsMenu::current()) menu->updateStatus(userId, status);
}

void FriendsChat::onChatOperationFailed(protocol::ErrorCode code, const std::string& message) {
  engine::debugLogWarning("The chat presence service refused a request (" + std::to_string(static_cast<int>(code)) +
                          "): " + message);
}

// [SECTION] Friends list

void FriendsChat::GetPlayfabFriends() { loadFriends(true); }

// Rebuilds the rows only if the screen is already open, and never opens it; GetPlayfabFriends does
// both.
void FriendsChat::refreshFriends() { loadFriends(false); }

void FriendsChat::loadFriends(bool show) {
  auto* accounts = device().services().accounts.get();
  if (accounts == nullptr) return;
  // One answer feeds two users: the statuses to follow and, if wanted, the screen. The rows are
  // made first and the names are then asked for one friend at a time.
  accounts->getFriendsList(
      platform::FriendsScope::IncludeFacebookFriends,
      guarded([this, show](const std::vector<platform::FriendInfo>& friends) {
        // Comes before the screen checks, because statuses are followed even when there is no menu
        // to show them.
        follow(friends);
        FacebookFriendsMenu* menu = FacebookFriendsMenu::current();
        const bool open = menu != nullptr && menu->friendsMenu != nullptr && menu->friendsMenu->activeSelf();
        // For example, a refresh with the screen closed stops here, while a request to show goes
        // on and opens it below.
        if (menu == nullptr || !(show || open)) return;
        menu->addPlayFabFriends(friends);
        // Names arrive one by one, each into the row of its index.
        for (size_t k = 0; k < friends.size(); ++k) {
          auto* accounts = device().services().accounts.get();
          accounts->getUserData(friends[k].titleDisplayName, guarded([k](const platform::UserDataRecords& records) {
                                  auto name = records.find("PlayerName");
                                  // Without a stored name the row's label stays blank.
                                  if (name == records.end()) return;
                                  if (auto* menu = FacebookFriendsMenu::current())
                                    menu->updateName(static_cast<int>(k), name->second.Value);
                                }),
                                {});
        }
        // Asked for after the playing friends' rows exist, so the social friends land below them.
        if (device().prefs().getString("LoggedType", "") == "Facebook")
          if (GameManager::Instance().facebookManager != nullptr) menu->getFacebookInvitableFriends();
        if (show) menu->showScreen();
      }),
      [](const platform::AccountError& error) { engine::debugLogError("Playfab Error: " + error.errorMessage); });
}

void FriendsChat::follow(const std::vector<platform::FriendInfo>& friends) {
  auto& session = GameManager::Instance();
  std::vector<std::string> ids;
  for (const auto& f : friends) ids.push_back(f.friendPlayFabId);
  platform::ChatClient* client = chat();
  if (client != nullptr && client->isConnected()) {
    // The old list is dropped before the new one is added. With old friends A and B and new ones B
    // and C, the other order would add B and then unfollow it.
    if (!session.friendsIDForStatus.empty())
      platform::sentOrLogged(client->removeFriends(session.friendsIDForStatus), "Unfollowing the old friends");
    if (!ids.empty()) platform::sentOrLogged(client->addFriends(ids), "Following the friends");
  }
  // A friend who is gone from the list is no longer shown with a status.
  std::erase_if(session.friendsStatuses, [&](const std::vector<std::string>& pair) {
    return pair.empty() || std::find(ids.begin(), ids.end(), pair[0]) == ids.end();
  });
  // Stored last, since the clean-up above still reads ids. It is stored without a connection too;
  // onSubscribed loads the list again and follows it then.
  session.friendsIDForStatus = std::move(ids);
}

void FriendsChat::tellFriendsChanged(const std::string& id) {
  // On the other side the notice leads to refreshFriends, which sends no notice itself, so the two
  // players do not keep answering each other.
  if (chat() != nullptr)
    platform::sentOrLogged(chat()->sendPrivateMessage(id, std::string(social::kFriendsChanged)),
                           "The friends-changed notice");
}

// [SECTION] Challenges sent

bool FriendsChat::challengeFriend(const std::string& id, const std::string& message) {
  auto& session = GameManager::Instance();
  // invitationID doubles as the lock: while it is filled, one challenge is out and a second is
  // turned down.
  if (!session.invitationID.empty()) {
    engine::debugLogWarning("A challenge already waits for its answer; " + id + " is not asked");
    showAnswer("pending", "Your challenge still waits for an answer.");
    return false;
  }
  // A missing client and a refused send are treated alike.
  if (chat() == nullptr || !chat()->sendPrivateMessage(id, social::challengeText(session.nameMy, message))) {
    engine::debugLogWarning("Not connected to the chat presence service: the challenge is not sent");
    showAnswer("failed", "The challenge could not be sent.");
    return false;
  }
  // Set only after the send succeeded, so a failed challenge does not block the next one.
  session.invitationID = id;
  invoke("ChallengeTimeout", kChallengeTimeout, [this] { challengeTimedOut(); });
  showAnswer("waiting", "Waiting for " + challengedName_ + "...");
  return true;
}

// Only prepares the challenge. It records the target, and update() then calls sendPendingChallenge
// each frame until the player's own room is open and the message can go out.
void FriendsChat::challengeToPrivateRoom(const std::string& id, const std::string& name) {
  auto& session = GameManager::Instance();
  challengedName_ = name.empty() ? id : name;
  // Covers both stages: a challenge already sent, and one still waiting for its room.
  if (!session.invitationID.empty() || !pendingTarget_.empty()) {
    showAnswer("pending", "Your challenge still waits for an answer.");
    return;
  }
  auto* manager = PlayFabManager::instance();
  auto* room = roomClient();
  if (manager == nullptr || room == nullptr) return;
  session.type = MyGameType::Private;
  session.requiredPlayers = 2;
  session.inviteFriendActivated = true;
  pendingTarget_ = id;
  if (room->inRoom() && session.roomOwner) return;  // the own room is open: update() sends at once
  // The player sits in a room owned by someone else, which has to be left before an own one can be
  // made.
  if (room->inRoom()) platform::sentOrLogged(room->leaveRoom(), "Leaving the room");
  auto& prefs = device().prefs();
  if (prefs.getString("RefferalCode", "").empty()) {
    // Without a phone sign-in there is no referral code to name the room by; the device makes one of its own.
    static constexpr char kLetters[] = "abcdefghijkmnpqrstuvwxyz23456789";
    std::string code;
    // sizeof counts the closing zero as well, so one is taken off to leave the 32 letters and
    // digits.
    for (int i = 0; i < 8; ++i) code += kLetters[device().random().range(0, static_cast<int>(sizeof kLetters) - 1)];
    prefs.setString("RefferalCode", code);
    if (prefs.save() == engine::SaveResult::Failed) engine::debugLogError("The preferences could not be saved");
  }
  // The deadline for opening the room. Sending the challenge cancels it; otherwise the target is
  // dropped here, which also stops the tries in update().
  invoke("PendingChallenge", kRoomWait, [this] {
    if (pendingTarget_.empty()) return;
    pendingTarget_.clear();
    showAnswer("failed", "Your private room could not be opened.");
  });
}

// Looks at where the connection stands and takes one step per frame: log in when disconnected,
// create the room from the lobby, wait while still in another's room, and send once in the own
// one.
void FriendsChat::sendPendingChallenge() {
  auto* manager = PlayFabManager::instance();
  auto* room = roomClient();
  auto& session = GameManager::Instance();
  if (manager == nullptr || room == nullptr) return;
  if (!room->inRoom()) {
    if (room->state() == platform::RoomClientState::Disconnected) {
      // A match ends by leaving the service; the challenge needs it back.
      if (!isInvoking("Reconnect")) {
        manager->Login();
        invoke("Reconnect", kRoomRetry * 4, [] {});
      }
      return;
    }
    // In the lobby: the own room can be made. Its name may still be held by
    // the last match's room while its players' places time out, so it is tried again.
    if (manager->isInLobby && manager->isInMaster && !isInvoking("CreatePrivateRoom")) {
      createdForChallenge_ = true;
      manager->CreatePrivateRoom();
      invoke("CreatePrivateRoom", kRoomRetry, [] {});
    }
    return;
  }
  // Still in another's room; the leaving asked for earlier has not finished.
  if (!session.roomOwner) return;
  cancelInvoke("PendingChallenge");
  // Taken from the room really entered. The message joins payout and name with a semicolon: 500
  // coins and room k7p2 give "500;k7p2".
  session.privateRoomID = room->room()->name;
  // The target is taken out before sending, so the next frame does not send again. The clear() is
  // needed because a moved-from string has no guaranteed content.
  const std::string target = std::move(pendingTarget_);
  pendingTarget_.clear();
  // A room made for the challenge is waited in on the waiting-room screen;
  // one the player was already waiting in stays as it is.
  if (createdForChallenge_)
    if (SetMyData* waiting = SetMyData::current()) waiting->MatchPlayer();
  // The next challenge may use a room the player opened alone, and that one must not bring up the
  // waiting screen.
  createdForChallenge_ = false;
  (void)challengeFriend(target, std::to_string(session.payoutCoins) + ";" + session.privateRoomID);
}

void FriendsChat::challengeTimedOut() {
  auto& session = GameManager::Instance();
  // Empty means the answer came first, so there is nothing left to report.
  if (session.invitationID.empty()) return;
  session.invitationID.clear();
  showAnswer("timeout", challengedName_ + " did not answer.");
}

// The friend who accepted joins the room; once its record is read the match starts.
void FriendsChat::startAcceptedMatch() {
  auto& session = GameManager::Instance();
  const auto* snapshot = currentRoom();
  auto* manager = PlayFabManager::instance();
  // Tried again each frame until the room and manager are there. If a match has already begun, the
  // acceptance is dropped instead, so it cannot start another one later.
  if (session.gameSceneStarted || snapshot == nullptr || manager == nullptr) {
    if (session.gameSceneStarted) acceptedBy_.clear();
    return;
  }
  const auto& ids = session.opponentsIDs;
  // opponentsIDs and opponentsNames run in parallel, so the position of the id also finds the
  // name. A missing id or an empty name means the friend's record is not complete yet, and the
  // next frame looks again.
  const auto slot = std::find(ids.begin(), ids.end(), acceptedBy_);
  if (slot == ids.end() || session.opponentsNames[static_cast<size_t>(slot - ids.begin())].empty()) return;
  // Emptied before StartGame, so the start is not repeated in the following frames.
  acceptedBy_.clear();
  // The waiting screen counts arrivals; without one the count is set here.
  if (session.controlAvatars == nullptr) session.currentPlayersCount = std::max(session.currentPlayersCount, 2);
  if (auto* dialog = PhotonChatListener::current()) dialog->hideDialog("ok");
  manager->StartGame();
}

void FriendsChat::showAnswer(const std::string& type, const std::string& text) {
  // Without a dialog in the scene the notice is dropped; the state of the challenge does not
  // depend on it.
  if (auto* dialog = PhotonChatListener::current()) dialog->showNotice(type, text);
}

// The text has to be one of the fixed answers, because the receiving side compares the whole
// message with them.
void FriendsChat::answerChallenge(const std::string& senderId, std::string_view answer) {
  if (chat() != nullptr && !senderId.empty())
    platform::sentOrLogged(chat()->sendPrivateMessage(senderId, std::string(answer)), "The challenge answer");
}

// [SECTION] Messages received

void FriendsChat::onPrivateMessage(const std::string& sender, const std::string&, const std::string& text) {
  platform::ChatClient* client = chat();
  if (client == nullptr || sender == client->userId()) return;  // the echo of an own message
  auto& session = GameManager::Instance();
  // Answers count only from the player who was asked. An acceptance from anyone else matches no
  // branch below and has no effect.
  const bool fromAsked = !session.invitationID.empty() && sender == session.invitationID;
  if (social::mentionsChallenge(text)) {
    receiveChallenge(sender, text);
  } else if (text == social::kFriendsChanged) {
    refreshFriends();
  } else if (fromAsked && text == social::kChallengeAccepted) {
    // A timer left running could fire during a later challenge and end that wait too early.
    cancelInvoke("ChallengeTimeout");
    // Accepting does not start the match yet; update() waits until the friend has joined the room.
    acceptedBy_ = sender;
    showAnswer("accepted", challengedName_ + " is coming.");
  } else if (fromAsked && text == social::kChallengeDeclined) {
    cancelInvoke("ChallengeTimeout");
    showAnswer("declined", challengedName_ + " declined your challenge.");
  } else if (fromAsked && text == social::kChallengeBusy) {
    cancelInvoke("ChallengeTimeout");
    showAnswer("busy", challengedName_ + " is playing a match now.");
  }
  // Whatever the friend asked sends ends the wait for its answer.
  if (session.invitationID == sender) session.invitationID.clear();
}

// Sorts out the cases in order: an unreadable text is ignored, a player in a match or already
// looking at another invitation answers busy, and what remains is shown in the dialog.
void FriendsChat::receiveChallenge(const std::string& sender, const std::string& text) {
  auto& session = GameManager::Instance();
  session.invitationID = sender;
  const auto challenge = social::readChallenge(text);
  if (!challenge) {
    engine::debugLogWarning("A challenge from " + sender + " could not be read and is ignored");
    return;
  }
  // A player in a match is not taken out of it; the challenger hears why.
  if (inMatchScene() || session.gameSceneStarted) {
    answerChallenge(sender, social::kChallengeBusy);
    return;
  }
  PhotonChatListener* dialog = PhotonChatListener::current();
  // A repeated challenge from the same sender passes this test, so its new room and payout replace
  // the ones on display.
  if (dialog != nullptr && dialog->isShowing() && dialog->type == "invited" && dialog->senderID != sender) {
    answerChallenge(sender, social::kChallengeBusy);  // one challenge at a time
    return;
  }
  // Set only after the checks above, so a challenge turned down as busy does not change the stake
  // of the match being played.
  session.payoutCoins = challenge->payout;
  // No answer goes back in this case; the challenger's own timeout ends the wait.
  if (dialog == nullptr) {
    engine::debugLog("Challenge from " + challenge->name + " with nowhere to show it");
    return;
  }
  // The sender shown is the one the service stamped; the name is only its label.
  dialog->showInvitationDialog(0, challenge->name, sender, challenge->room, challenge->payout);
}

}  // namespace ludo
