// LudoGameController: the rules component of the match screen. The match flow starts
// turns through IMiniGame; this component lets the local player roll or rolls for a bot
// from the shared script, takes each roll from the dice, asks the rules kernel which pawns
// may move and which one a bot (or autoplay) takes, enforces the rule on sixes, passes
// the turn when nothing can move, ends a match that can never go on, and replays the
// rolls and moves other devices send. Depends on the engine, the session state, the room
// client, the rules kernel and the other match components.
//
// Scene wiring: set `dice`, `GameGui`, `Pawns1`..`Pawns4`, `gameBoard` and
// `gameBoardScaler` right after addComponent, on an object named "GameSpecific".
#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "match/IMiniGame.h"
#include "platform/rooms/RoomListener.h"

namespace ludo {

namespace engine {
class Object;
}

class GameDiceController;
class GameGUIController;
class LudoPawnController;

class LudoGameController : public engine::Component, public IMiniGame, public platform::RoomListener {
 public:
  // [SECTION] Scene wiring and state
  std::vector<GameDiceController*> dice;       // the board seats' dice
  engine::Object* GameGui = nullptr;           // carries the match flow
  GameGUIController* gUIController = nullptr;  // found when the match starts
  std::vector<LudoPawnController*> Pawns1, Pawns2, Pawns3, Pawns4;
  engine::Object* gameBoard = nullptr;
  engine::Object* gameBoardScaler = nullptr;
  int steps = 5;                              // the roll being played
  bool nextShotPossible = false;              // the current player rolls again after this move
  int SixStepsCount = 0;                      // sixes in a row in this turn
  int botCounter = 0;                         // position in the shared bot script
  std::vector<LudoPawnController*> botPawns;  // pawns that may move with the current roll

  // [SECTION] IMiniGame
  void setMyTurn() override;
  void setOpponentTurn() override;
  void CheckShot() override;
  void BotTurn(bool first) override;

  // [SECTION] Rolls and moves
  void RollDiceWithDelay();
  // A roll has been shown: sixes, candidates, the automatic or the bot's move.
  void HighlightPawnsToMove(int player, int steps);
  void Unhighlight();
  void sendFinishTurnWithDelay();
  // Asks the match flow to end the turn after `delay` seconds (a named delayed call).
  void scheduleFinishTurn(double delay);
  // Ends the match when no pawn of any seat still playing can ever move again;
  // true when it ended (now or before). Every device checks it when a roll
  // shows, a remote player's too, so all of them end a stalled match alike.
  bool EndIfStalled();
  // The pawn a bot would move with the current roll among the current player's
  // candidates (what autoplay taps); null when none may move.
  LudoPawnController* BestPawnToMove();

  // [SECTION] Room events (50..53, 181..183)
  void OnEvent(uint8_t code, const protocol::Value& content, int32_t sender);
  void onEvent(uint8_t code, const protocol::Value& content, int32_t sender) override;

  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;

 private:
  engine::Coroutine movePawn(LudoPawnController* pawn, bool delay);
  std::vector<LudoPawnController*> currentPawns() const;
  GameDiceController* currentDie() const;
  void endStalledMatch();

  bool subscribed_ = false;
  bool endLogged_ = false;
  std::vector<int32_t> confirmedBy_;  // devices that answered the current CheckPlayer
};

}  // namespace ludo
