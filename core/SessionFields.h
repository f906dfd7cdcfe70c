// The fields that the session state (GameManager) and its real-money twin
// (GameManager_RMG) share, with their creation defaults and the between-match
// reset. Only those two classes derive from it. Depends on the player record
// (core/MyPlayerData.h), the betting row (core/Betting.h) and forward
// declarations of engine and match types.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Betting.h"
#include "core/MyGameMode.h"
#include "core/MyGameType.h"
#include "core/MyPlayerData.h"

namespace ludo {

namespace engine {
class Object;
class Sprite;
}  // namespace engine
namespace platform {
class ChatClient;
}  // namespace platform

class PlayerObject;
class IMiniGame;
class FacebookManager;
class FacebookFriendsMenu;
class ConnectionLostController;
class AdsController;

// An image field: a shared sprite, or null for "no picture".
using SpriteRef = std::shared_ptr<engine::Sprite>;

class SessionFields {
 public:
  // Clears the match and room state between matches; keeps the game choice,
  // the wallet, the roster and every registered reference. Logs "resetAllData"
  // to the current device's log.
  void resetAllData();

  // [SECTION] Game choice and stake
  MyGameMode mode = MyGameMode::Classic;
  MyGameType type = MyGameType::TwoPlayer;
  int requiredPlayers = 4;
  std::optional<Betting> currentBetting;  // none until a table is chosen
  int currentBettingIndex = 0;
  int currentBetAmount = 0;      // entry fee
  int currentWinningAmount = 0;  // prize shown and paid to the first finisher
  int payoutCoins = 0;           // stake that labels rooms and prizes
  bool JoinedByID = false;
  std::string privateRoomID;
  std::string invitationID;
  bool inviteFriendActivated = false;
  int tableNumber = 0;  // seats of the table picked in the table list
  // The seats of the table the search is for (2 to 4): the setup screen's
  // NumberOfPlayers. The waiting room counts its places by it, and the
  // master's wait for players starts a short table with it.
  int NumberOfPlayers = 2;

  // [SECTION] Local player identity and wallet
  MyPlayerData myPlayerData;
  std::string nameMy;
  std::string userID;
  SpriteRef avatarMy;
  std::string avatarMyUrl;
  int avatarMyIndex = 0;
  SpriteRef facebookAvatar;
  std::string facebookIDMy;
  bool logged = false;
  bool LinkFbAccount = false;
  int coinsCount = 0;
  int winAmount = 0;

  // [SECTION] Matchmaking roster and room facts
  std::vector<std::string> opponentsIDs = std::vector<std::string>(3);    // three empty slots
  std::vector<std::string> opponentsNames = std::vector<std::string>(3);  // three empty slots
  std::vector<SpriteRef> opponentsAvatars = std::vector<SpriteRef>(3);    // three empty slots
  int currentPlayersCount = 0;
  int readyPlayers = 0;
  int readyPlayersCount = 1;  // the local device counts itself
  int firstPlayerInGame = 0;
  bool roomOwner = false;
  bool opponentDisconnected = false;
  bool Rejoin = false;
  bool gameSceneStarted = false;
  std::string GameScene;
  bool BotOnlineMode = false;

  // [SECTION] Match play
  // The roster of the running match in seat order; entries are shared with the
  // match flow, so `currentPlayer` is one of them.
  std::vector<std::shared_ptr<PlayerObject>> playerObjects;
  std::shared_ptr<PlayerObject> currentPlayer;
  int myPlayerIndex = 0;
  bool needToKillOpponentToEnterHome = false;
  IMiniGame* miniGame = nullptr;  // the running rules component; null outside a match
  bool diceShot = false;
  float playerTime = 20.0f;  // seconds per turn
  bool isMyTurn = false;
  int cueIndex = 0;
  int cueTime = 0;  // extra seconds per turn in an offline match
  bool offlineMode = false;
  bool LocalMode = false;
  // Kept across the between-match reset: the match screen reads them when it
  // starts (GameGUIController::offlinePlayer and RoomName), and the menus and
  // the connection-loss dialog, which start and rejoin matches, write them.
  int offlinePlayer = 0;      // opponents of an offline or local match
  std::string matchRoomName;  // the room of the online match, for re-joining it
  std::array<bool, 4> PlayerActive = {false, false, false, false};
  int EndTurnReact = 0;
  bool Response = false;
  bool CheckPlayer = false;
  bool stopTimer = false;

  // [SECTION] Shared bot script (100 entries each once a match with bots starts)
  std::vector<int> botDiceValues;
  std::vector<float> botDelays;

  // [SECTION] Friends and presence
  std::vector<std::string> friendsIDForStatus;
  std::vector<std::vector<std::string>> friendsStatuses;
  platform::ChatClient* chatClient = nullptr;
  engine::Object* invitationDialog = nullptr;

  // [SECTION] Registered components and screen objects. Each points into the
  // scene that registered it and is overwritten when that component is created
  // again; a component that registers itself clears its entry when destroyed.
  FacebookManager* facebookManager = nullptr;
  FacebookFriendsMenu* facebookFriendsMenu = nullptr;
  ConnectionLostController* connectionLost = nullptr;
  AdsController* adsController = nullptr;
  engine::Object* reconnectingWindow = nullptr;
  engine::Object* dialog = nullptr;
  engine::Object* myAvatarGameObject = nullptr;
  engine::Object* myNameGameObject = nullptr;
  engine::Object* matchPlayerObject = nullptr;
  engine::Object* backButtonMatchPlayers = nullptr;
  engine::Object* FacebookLinkButton = nullptr;
  engine::Object* friendButtonMenu = nullptr;
  engine::Object* smallMenu = nullptr;

 protected:
  SessionFields() = default;
};

}  // namespace ludo
