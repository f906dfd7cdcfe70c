// The online manager's chat presence side, on the manager's own persistent
// object: connects the chat client once the realtime token is there (and
// again after a drop), follows the friends' statuses, shows this device's own
// (online in the menus, in a match in the match scene, away while the app is
// paused), loads the friends list for the friends screen, sends challenges
// and their answers and hands received ones to the invitation dialog.
// It is the online manager's friends side (OnlineFriends): PlayFabManager's
// connectToChat, GetPlayfabFriends and challengeFriend run through it, and
// every online manager makes one once installOnOnlineManagers() ran on the
// device. Depends on the engine, the session state, the online manager, the
// device's chat and account clients and the friends screen's components.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "online/OnlineFriends.h"
#include "platform/accounts/AccountTypes.h"
#include "platform/rooms/ChatListener.h"

namespace ludo {

namespace platform {
class ChatClient;
}

class PlayFabManager;

class FriendsChat : public engine::Component, public platform::ChatListener, public OnlineFriends {
 public:
  // Status numbers this game sends; 0 (offline) is the service's own.
  static constexpr int32_t kStatusOnline = 2;
  static constexpr int32_t kStatusAway = 3;
  static constexpr int32_t kStatusInMatch = 6;
  static constexpr double kReconnectDelay = 1.0;     // seconds after a drop before connecting again
  static constexpr double kChallengeTimeout = 30.0;  // seconds a challenge waits for its answer
  static inline const std::string kInvitationsChannel = "invitationsChannel";
  static inline const std::string kChatVersion = "1.4";

  // The component on the current device's online manager, or null.
  static FriendsChat* instance();
  // From now on every online manager that awakes on the current device
  // gets its FriendsChat (OnlineFriends::maker).
  static void installOnOnlineManagers();

  // [SECTION] Operations
  void connectToChat() override;
  // Reads the friends list, follows their statuses and shows the friends screen.
  void GetPlayfabFriends() override;
  // The same without opening the screen: rows are made again only when it is open.
  void refreshFriends();
  // Sends "INVITE_TO_PLAY_PRIVATE;nameMy;message" to `id`. Refused (false,
  // with a log line) while another challenge waits for its answer.
  bool challengeFriend(const std::string& id, const std::string& message) override;
  // Challenges `id` to this player's private room, creating that room first
  // when the player is not in it yet.
  void challengeToPrivateRoom(const std::string& id, const std::string& name);
  // What the invited player answers; the challenger's dialog shows it.
  void answerChallenge(const std::string& senderId, std::string_view answer);
  // Tells `id` that this player changed the friendship, so its list is read again.
  void tellFriendsChanged(const std::string& id);
  // The status this device shows now.
  int32_t currentStatus() const;
  // The last status heard of `id`; 0 when none.
  int32_t statusOf(const std::string& id) const;

  // [SECTION] Engine and chat callbacks
  void awake() override;  // registers as the device's OnlineFriends
  void update() override;
  void onDestroy() override;
  void onApplicationPause(bool paused) override;
  void onConnected() override;
  void onDisconnected(protocol::DisconnectCause cause) override;
  void onSubscribed(const std::vector<std::string>& channels) override;
  void onStatusUpdate(const std::string& userId, int32_t status) override;
  void onPrivateMessage(const std::string& sender, const std::string& target, const std::string& text) override;
  void onChatOperationFailed(protocol::ErrorCode code, const std::string& message) override;

 private:
  platform::ChatClient* chat() const;
  void listen();
  void loadFriends(bool show);
  void follow(const std::vector<platform::FriendInfo>& friends);
  void receiveChallenge(const std::string& sender, const std::string& text);
  void sendPendingChallenge();
  void startAcceptedMatch();
  void challengeTimedOut();
  void showAnswer(const std::string& type, const std::string& text);

  platform::ChatClient* listening_ = nullptr;
  bool subscribed_ = false;
  bool paused_ = false;
  int32_t shownStatus_ = -1;                 // what the service was last told
  std::string pendingTarget_, pendingName_;  // a challenge waiting for the own private room
  std::string challengedName_;               // the name of the friend asked, for the answer dialog
  std::string acceptedBy_;                   // the friend who accepted and is on the way to the room
  bool createdForChallenge_ = false;         // the own private room is being made for the pending challenge
};

}  // namespace ludo
