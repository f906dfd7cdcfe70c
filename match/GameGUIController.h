// The match screen's flow: builds the roster (one PlayerObject per seat) with
// colours, seats and screen objects, waits for every device, starts and passes
// turns, drives the turn clocks, records finishes and departures, opens the
// result window and leaves the match. One per match scene, on the object the
// rules component reaches as `GameGui`. Depends on the engine, the session
// state, the rules components (LudoPawnController, GameDiceController,
// IMiniGame), the room client and the platform services.
//
// Scene wiring: the match scene sets the seat arrays (index 0 = the local
// player's bottom seat) and the screen objects below right after
// addComponent; everything runs from start(). Any object may stay null: its
// effect is skipped. Seating marks the bottom seat's die as this device's
// (`isMyDice`); the first offline turn starts one frame after start(), once
// the dice and pawns have started too.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/SessionFields.h"
#include "engine/Color.h"
#include "engine/Component.h"
#include "platform/rooms/RoomListener.h"
#include "room/CurrentRoom.h"

namespace ludo {

namespace engine {
class AudioSource;
class Button;
class Image;
class Object;
class Text;
}  // namespace engine
namespace platform {
class RoomClient;
}

namespace rules {
enum class PawnColour;
}

class LudoPawnController;
class MyPlayerData;
class PlayerObject;
class UpdatePlayerTimer;
class PlayerAvatarController;

class GameGUIController : public engine::Component, public platform::RoomListener {
 public:
  using SeatObjects = std::array<engine::Object*, 4>;

  // [SECTION] Statics that outlive the match screen (one set per device)
  static std::string& RoomName();  // current room, for re-joining
  static int& rotation();          // colour rotation of this device, 0..3
  static int& offlinePlayer();     // opponents of an offline or local match

  // [SECTION] Roster and turn state
  std::vector<std::shared_ptr<PlayerObject>> playerObjects;  // also GameManager.playerObjects
  std::vector<std::string> PlayersIDs;
  std::vector<std::string> names;
  std::vector<SpriteRef> avatars;
  int myIndex = 0;
  std::string myId;
  int currentPlayerIndex = 0;
  int ActivePlayersInRoom = 0;
  int requiredToStart = 0;
  bool AllPlayersReady = false;
  bool SecondPlayerOnDiagonal = true;  // a two-seat match uses seats 0 and 2
  std::vector<SpriteRef> emojiSprites;
  std::string CurrentPlayerID;
  engine::Color colorRed = engine::Color::rgba8(255, 26, 26, 255);
  engine::Color colorBlue = engine::Color::rgba8(72, 123, 244, 255);
  engine::Color colorYellow = engine::Color::rgba8(255, 255, 0, 255);
  engine::Color colorGreen = engine::Color::rgba8(100, 219, 0, 255);

  // [SECTION] Match end state
  std::vector<std::shared_ptr<PlayerObject>> playersFinished;  // index 0 = first place
  bool iFinished = false;
  bool FinishWindowActive = false;
  int firstPlacePrize = 0;
  int secondPlacePrize = 0;
  std::vector<protocol::PlayerInfo> LeftPlayer;

  // [SECTION] Seat wiring (scene), indexed by seat 0..3
  SeatObjects Players{};        // avatar frames (PlayerAvatarController)
  SeatObjects PlayersTimers{};  // clocks (UpdatePlayerTimer)
  SeatObjects PlayersChatBubbles{};
  SeatObjects PlayersChatBubblesText{};   // carries a Text
  SeatObjects PlayersChatBubblesImage{};  // carries an Image
  std::array<engine::Button*, 4> PlayersAvatarsButton{};
  SeatObjects PlayersDices{};                                // dice (GameDiceController)
  std::array<std::vector<engine::Object*>, 4> PlayersPawns;  // four pawn objects per seat
  SeatObjects HomeLockObjects{};
  std::array<engine::Image*, 4> diceBackgrounds{};
  std::array<std::vector<engine::Image*>, 4> playersPawnsColors;    // pawn m of the seat: image m
  std::array<std::vector<engine::Image*>, 4> playersPawnsMultiple;  // their stacked form
  std::vector<LudoPawnController*> AllPawnsIngame;                  // all 16; left empty, taken from PlayersPawns
  // Filled at start.
  std::array<LudoPawnController*, 4> GreenPawns{}, RedPawns{}, BluePawns{}, YellowPawns{};
  std::vector<engine::Object*> ActivePlayers;

  // [SECTION] Screen objects and sounds (scene)
  engine::AudioSource* oppoTurnSource = nullptr;
  engine::AudioSource* starAudioSource = nullptr;
  engine::AudioSource* WinSound = nullptr;
  engine::Object* audioOnIcon = nullptr;
  engine::Object* audioOffIcon = nullptr;
  engine::Object* vibrateOnIcon = nullptr;
  engine::Object* vibrateOffIcon = nullptr;
  engine::Object* TIPObject = nullptr;
  engine::Object* ChatWindow = nullptr;
  engine::Object* ChatButton = nullptr;  // its Text (on it or a child) reads "CHAT" / "X"
  engine::Object* FistPrize = nullptr;   // prize badge on the board
  engine::Text* FistPrizeValue = nullptr;
  engine::Object* firstPrizeObject = nullptr;
  engine::Text* firstPrizeText = nullptr;
  engine::Object* SecondPrizeObject = nullptr;
  engine::Text* secondPrizeText = nullptr;
  engine::Object* GameFinishWindow = nullptr;  // carries GameFinishWindowController
  engine::Object* TIPButtonObject = nullptr;
  engine::Object* Waitings = nullptr;
  engine::Object* addedFriendWindow = nullptr;
  // The player-info window (built by the menus): shows a seat's avatar, name
  // and record. Empty: an avatar tap only records CurrentPlayerID.
  std::function<void(const SpriteRef&, const std::string&, const MyPlayerData&)> ShowPlayerInfo;
  // The friend-request dialog (built by the friends screens): the sender's id
  // and the text to show. Empty: the request is only logged.
  std::function<void(const std::string& friendId, const std::string& message)> ShowFriendRequest;

  // [SECTION] Turns
  int GetCurrentPlayerIndex() const { return currentPlayerIndex; }
  void SetTurn();
  void SetMyTurn();
  void SetOpponentTurn();
  void BotTurn();
  void SendFinishTurn();
  void NextPlayerTurn(int content);
  void BotDelay();
  void setCurrentPlayerIndex(int current);
  void StartTimer();
  void StopTimers();
  void PauseTimers();
  void restartTimer();
  void SendPawnPosition();
  // Takes the offer away from every pawn: at each turn's start and end and on
  // a time-out, so a pawn left highlighted cannot be tapped in someone else's turn.
  void ClearPawnHighlights();

  // [SECTION] Match end and leaving
  void FinishedGame();
  void FinishGame(const std::string& content);
  void SetFinishGame(const std::string& id, bool me);
  void CheckPlayersIfShouldFinishGame();
  void StopAndFinishGame();
  // Ends a match in which no pawn of any seat still playing can ever move:
  // seats that finished keep their places, nobody else is placed (this device
  // does not record itself, as StopAndFinishGame does online), and with no
  // finisher nobody takes the prize. The rules component calls it.
  void EndStalledMatch();
  void ShowGameFinishWindow();
  bool CheckIfOtherPlayerIsBot();
  void AddBotToListOfWinners();
  void FinishGameForAll();
  void setPlayerDisconnected(int i);
  void DisconnectPlayer();
  void LeaveGame(bool finishWindow);
  void FacebookShare();
  void ShareScreenShot();
  void AddFriendButtonClick();

  // [SECTION] Buttons and sounds
  void ButtonClick(const std::string& id);
  void ToggleSound();
  void SetSoundState();
  void VibrateToggleSound();
  void VibrateSoundState();
  void StarSound();
  void TIPButton();
  void ShowHideChatWindow();

  // [SECTION] Engine and room callbacks
  void awake() override;
  void start() override;
  void onDestroy() override;
  void onEvent(uint8_t code, const protocol::Value& content, int32_t sender) override;
  void onPlayerLeftRoom(const protocol::PlayerInfo& player) override;
  void onPlayerEnteredRoom(const protocol::PlayerInfo& player) override;

  // The avatar frame of a roster entry, or null when it has none.
  static PlayerAvatarController* avatarOf(const PlayerObject& entry);
  // Whether a roster entry still plays: its frame's `Active`, or for an entry
  // without a frame (tests, headless tools) its own `isActive`.
  static bool seatPlays(const PlayerObject& entry);
  // The local player's room nickname (its account id), "" without a room client.
  static std::string localNickname();

 private:
  void detectMode();
  void signalReady();
  void applyColours();
  std::array<LudoPawnController*, 4>& pawnsOf(rules::PawnColour colour);  // RedPawns, BluePawns, ...
  void buildRoster();
  void seatRoster();
  void finishStart();
  void readyWait();
  void computePrizes();
  void publishRoster();
  void handOverLocalSeat();
  void passTurnAfterLocalFinish();
  void showChatMessage(const std::string& text, bool emoji, int32_t sender);
  void receiveFriendRequest(const std::string& text, int32_t sender);
  // Writes the finish of a remote player to the match log where its pawns are home.
  void logRemoteFinish(const std::string& id);
  void applyPawnPositions(const std::string& text);
  void updateAdCounter();
  static bool raise(uint8_t code, const protocol::Value& content, protocol::Receivers receivers);
  // Whether `sender` (as the room service stamped it) plays the seat whose
  // turn it is or is the master client: the two that may end a turn or send the board.
  bool sentByCurrentPlayerOrMaster(int32_t sender) const;
  bool isCurrentSeatActive(int index) const;
  UpdatePlayerTimer* currentTimer() const;

  platform::RoomClient* room_ = nullptr;  // subscribed while the screen lives
  std::vector<int> disconnectedSeats_;    // seats already taken out of play
};

}  // namespace ludo
