// The online manager: one long-lived component that signs the player in to the
// account backend by the device's custom id, fetches the realtime token,
// connects to the realtime room service and joins its lobby; finds a room for
// the chosen table (random join on "m", or a new room with "m", "bt", "fp"),
// creates and joins private rooms named by the referral code; follows players
// arriving and leaving, reads their records into the opponent slots; handles
// the room events that prepare a match (171, 173, 174, 179, 180, 186, 187);
// starts the match: the waits, the bot fill, the seating, the entry fee and
// the scene load; and carries out the e-mail and social sign-in of the
// account dialogs. Registers itself in GameManager.playfabManager and
// survives scene loads; a later duplicate destroys its object.
// Depends on the engine, the device's room and account clients, the session state,
// the rules kernel's bot script and the REST component for the entry fee.
//
// The lobby flags, the client subscription and the room steps it shares with
// the real-money room manager are RoomManagerBase's.
//
// Index of the sources:
//   PlayFabManager.cpp          lifecycle, sign-in, token, connection, lobby, friends (OnlineFriends)
//   PlayFabManagerRooms.cpp     matchmaking, room callbacks, opponent records, room events, seat order
//   PlayFabManagerStart.cpp     waits, bot fill, match start, scene load
//   PlayFabManagerAccounts.cpp  e-mail registration and login, recovery mail, social login and link
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "online/RoomManagerBase.h"
#include "rest/OnlineSwitch.h"

namespace ludo {

class APIManager;

class PlayFabManager : public RoomManagerBase, public OnlineSwitch {
 public:
  static constexpr double kStartDelayAlone = 5.0;  // StartGame with one player

  // [SECTION] State
  APIManager* apiManager = nullptr;  // not owned; null: no fee is taken and no result reported
  std::string PlayFabId;             // the local account id, also the room nickname
  std::string authToken;             // the realtime token, reused for chat presence
  int StartCode = 0;                 // 1 while the device leaves the service to play with bots
  bool imReady = false;
  bool opponentReady = false;
  // The version this build's rooms are matched within ("1.5" debug, "1.4" release).
  std::string appVersion = kReleaseVersion;
  static inline const std::string kReleaseVersion = "1.4";
  static inline const std::string kDebugVersion = "1.5";

  // What the setup screen continues with once the lobby's room list arrives
  // while it waits for the connection (its connecting panel). Cleared when run.
  std::function<void()> continueWhenConnected;
  // The setup screen's "creation failed" panel; empty: only logged.
  std::function<void()> showCreateRoomFailed;

  // [SECTION] Lookups
  // The current device's online manager, or null.
  static PlayFabManager* instance();

  // [SECTION] Sign-in and connection
  // Device sign-in by custom id ("Mob", else a new GUID), then GetPhotonToken.
  // Nothing offline. A failed sign-in opens the connection-lost dialog.
  void Login();
  // Asks the account backend for the realtime token; on success connects.
  void GetPhotonToken();
  // Connects with custom authentication ("username", "Token") and the app version.
  void OnPhotonAuthenticationSuccess(const std::string& token);
  // Reads the local player's records into GameManager.myPlayerData.
  void getPlayerDataRequest();
  // Writes the initial records when the account lacks "TitleFirstLogin".
  void CheckIfFirstTitleLogin(const std::string& id, bool fb);
  // The preference that keeps the device's own sign-in id when it has no phone number.
  static inline const std::string kDeviceIdKey = "DeviceCustomId";

  // [SECTION] Matchmaking
  // Random join on "m" for the current table, creating a room when none fits.
  void JoinRoomAndStartGame();
  // Creates the private room named by the lower-cased referral code.
  void CreatePrivateRoom();
  // Joins the private room `code` (as typed; private names are lower case).
  // False when the service is not ready or refused the request.
  bool JoinPrivateRoom(const std::string& code);
  // The lowest opponent slot without an id; 0 when all are taken.
  int GetFirstFreeSlot() const;
  // "m" of the current table: mode name, type name and payoutCoins.
  static std::string matchProperty();

  // [SECTION] Match start
  void WaitForNewPlayer() override;
  void StartGameWithBots();
  void StartGame() override;
  void startGameScene();
  void LoadGameScene();
  // The current table's entry fee, asked of `online`'s REST client (the
  // menu's) when the coins cover it; the match never waits for the answer.
  // Nothing offline or without a table; without a REST client only logged.
  static void takeEntryFee(PlayFabManager* online);
  void AddBots();
  // The waiting screen cancels a lonely wait: StartCode 1 and disconnect.
  void CancelWaitingForPlayer() override;

  // [SECTION] Friends and presence, carried out by the device's OnlineFriends
  void connectToChat();      // once the realtime token is there
  void GetPlayfabFriends();  // the friends list, followed and shown on the friends screen
  void challengeFriend(const std::string& id, const std::string& message);

  // Adds `count` coins (negative spends) to the local player's record.
  void addCoinsRequest(int count);

  // [SECTION] E-mail and social sign-in (PlayFabManagerAccounts.cpp), read
  // from and answered on FacebookManager's dialogs. Each refusal keeps its
  // dialog open with the reason; nothing is stored unless the backend agreed.
  void RegisterNewAccountWithID();  // registration dialog: e-mail, password, nickname
  void LoginWithEmailAccount();     // the stored credentials, else the login dialog's
  void resetPassword();             // recovery mail to the reset dialog's address
  void setNewPassword();            // the mail's code and the new password from the reset dialog
  void LoginWithFacebook();         // the social SDK's access token, creating the account
  void LinkFacebookAccount();       // moves the social account onto the signed-in one

  // [SECTION] Engine and room callbacks
  void switchOnlineManager(bool on) override;  // setEnabled, for the REST component after a phone sign-in
  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;
  void onConnectedToMaster() override;
  void onJoinedLobby() override;
  void onLeftLobby() override;
  void onDisconnected(protocol::DisconnectCause cause) override;
  void onRoomListUpdate(const std::vector<protocol::RoomInfo>& rooms) override;
  void onCreatedRoom() override;
  void onCreateRoomFailed(protocol::ErrorCode code, const std::string& message) override;
  void onJoinedRoom() override;
  void onJoinRoomFailed(protocol::ErrorCode code, const std::string& message) override;
  void onJoinRandomFailed(protocol::ErrorCode code, const std::string& message) override;
  void onLeftRoom() override;
  void onPlayerEnteredRoom(const protocol::PlayerInfo& player) override;
  void onPlayerLeftRoom(const protocol::PlayerInfo& player) override;
  void onEvent(uint8_t code, const protocol::Value& content, int32_t sender) override;
  // The handlers of the room events above, with the sender checks.
  void OnEvent(uint8_t code, const protocol::Value& content, int32_t sender);

 private:
  void addFriendsChat();
  enum class Arrival { FoundOnJoining, Arrived };
  void applySeatOrder(const protocol::Value& content);
  void readOpponent(int slot, const std::string& id, Arrival arrival);
  void downloadOpponentPicture(int slot, const std::string& id, const std::string& url);
  void AddBot(int slot);
  void Waitfor10();
  void switchUser();
  // Takes the built-in avatars from the shared images when none were given.
  void findAvatars();
  void addPlayerJoined(int slot, const std::string& id);
  bool inGameScene() const;  // "GameScene" or "GameScene_RMG"
  bool inMenuScene() const;
  // The real-money menu finds and starts its matches through its own room
  // manager; while it is open this manager leaves the room to that one.
  bool inRealMoneyMenu() const;
  // A real-money menu or match: the match-start events belong to the real-money room manager.
  bool inRealMoneyScene() const;

  bool privateRetried_ = false;        // a refused private creation is retried once
  std::vector<int32_t> readySenders_;  // players whose ReadyToPlay counted in this room
  std::string roomJoinedName_;         // the room those counts belong to
};

}  // namespace ludo
