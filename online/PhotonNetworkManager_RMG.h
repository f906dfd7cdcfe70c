// The real-money menu's room manager: connects to the realtime room service
// with the app version "11" on the online manager's sign-in, finds or creates
// a public room for the table chosen in GameManager_RMG, creates private
// tables of four seats named by eight random digits and joins them by code,
// seats arriving players from their room properties ("name", "avatarId"),
// handles the room events that prepare a match, waits, fills seats with bots
// without leaving the service and starts the match: it hands the match over
// to GameManager and loads "GameScene_RMG". Lives in "MenuScene_RMG" and is
// registered as GameManager_RMG.photonNetworkManager_RMG; while that scene
// is active the standard online manager leaves the room to it. The room
// steps it shares with that manager are RoomManagerBase's.
// Depends on the engine, the room client, GameManager_RMG and the rules
// kernel's bot script.
#pragma once

#include <string>

#include "core/GameManager_RMG.h"
#include "online/RoomManagerBase.h"

namespace ludo {

namespace engine {
class Random;
}

class PhotonNetworkManager_RMG : public RoomManagerBase {
 public:
  static inline const std::string kAppVersion = "11";  // real-money rooms are matched within it
  static constexpr const char* kMenuScene = "MenuScene_RMG";
  static constexpr const char* kGameScene = "GameScene_RMG";
  static constexpr double kBotArrivalDelay = 10.0;  // LoadBots on the master
  static constexpr double kStartDelay = 3.0;        // StartGame, however full the room is
  static constexpr int kPrivateSeats = 4;
  static constexpr int kPrivateCodeDigits = 8;

  // [SECTION] State
  APIManager_RMG* apiManager_RMG = nullptr;  // not owned

  // [SECTION] Connection
  // Connects with kAppVersion: signs in through the online manager when the
  // device is not connected, and reconnects when it is connected with
  // another version. Run when the component starts.
  void Connect();

  // [SECTION] Matchmaking
  // Random join on "m" of GameManager_RMG, creating a room when none fits.
  void JoinRoomAndStartGame();
  // Creates a four-seat private table named by privateCode(); a refusal is
  // only logged.
  void CreatePrivateRoom();
  // Joins the private table `code`; false when the device is not in the
  // lobby or the service refused the request.
  bool JoinPrivateRoom(const std::string& code);
  // Eight decimal digits, each drawn uniformly.
  static std::string privateCode(engine::Random& random);
  // "m" of the real-money table: mode name, type name and payoutCoins.
  static std::string matchProperty();
  int GetFirstFreeSlot() const;

  // [SECTION] Match start
  void WaitForNewPlayer() override;
  void StartGameWithBots();
  // Seats bots 10 s from now on the master client, at once elsewhere.
  void LoadBots();
  void AddBots();
  void StartGame() override;
  // The lonely wait ends by leaving the room; the device stays on the service.
  void CancelWaitingForPlayer() override;
  void startGameScene();
  // Seating event on the master, hand-over to GameManager and the scene
  // load once per match. Requests no entry fee: the match scene does.
  void LoadGameScene();

  // [SECTION] Engine and room callbacks
  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;
  void onConnectedToMaster() override;
  void onJoinedLobby() override;
  void onLeftLobby() override;
  void onDisconnected(protocol::DisconnectCause cause) override;
  void onCreatedRoom() override;
  void onCreateRoomFailed(protocol::ErrorCode code, const std::string& message) override;
  void onJoinedRoom() override;
  void onJoinRoomFailed(protocol::ErrorCode code, const std::string& message) override;
  void onJoinRandomFailed(protocol::ErrorCode code, const std::string& message) override;
  void onLeftRoom() override;
  void onPlayerEnteredRoom(const protocol::PlayerInfo& player) override;
  void onPlayerLeftRoom(const protocol::PlayerInfo& player) override;
  void onEvent(uint8_t code, const protocol::Value& content, int32_t sender) override;

 private:
  void showMeToOthers();
  void seatPlayer(const protocol::PlayerInfo& player);
  void applySeatOrder(const protocol::Value& content);
  void Waitfor10();
  void AddBot(int slot);
  void playerJoined(int slot, const std::string& id);

  bool reconnectWanted_ = false;  // disconnected on purpose to come back with kAppVersion
};

}  // namespace ludo
