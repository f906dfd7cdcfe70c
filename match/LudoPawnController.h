// LudoPawnController: one pawn — its place on its colour's path, its joint with a pawn of
// the same colour, the step-by-step walk, the side-by-side layout of pawns sharing a field,
// and what happens when it arrives (asked of the rules kernel: captures, joints, home).
// Sixteen per board; the turn controller tells a pawn to move and the pawn reports the end
// of the move to it and to the match flow. Depends on the engine, the session state, the
// rules kernel (through MatchBoardView) and the other match components.
//
// Scene wiring: set `index`, `path`, the screen objects and sounds right after
// addComponent; the object should carry a Button and stand in its yard.
#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Vec2.h"
#include "rules/Arrival.h"

namespace ludo {

namespace engine {
class AudioSource;
class Button;
class Object;
}  // namespace engine

class LudoGameController;
class LudoPathObjectController;
class MatchBoardView;

class LudoPawnController : public engine::Component {
 public:
  // [SECTION] Identity and place
  std::string id;                               // colour word + slot digit, e.g. "Red2" (set by the match flow)
  int index = 0;                                // slot 0..3 in its player's pawn array (scene)
  int playerIndex = 0;                          // roster index of the owner
  std::vector<LudoPathObjectController*> path;  // the colour's path (scene); home is the last entry
  int currentPosition = -1;                     // -1 in the yard, else the path index (the destination while walking)
  bool isOnBoard = false;
  LudoPawnController* pawnInJoint = nullptr;  // the partner while the two form a joint
  bool mainInJoint = false;                   // this pawn's arrival applies the joint's rules
  bool canMakeJoint = false;                  // joints allowed (Master)
  bool myTurn = false;                        // this move was made by the local player

  // [SECTION] Animation and screen
  float singlePathSpeed = 0.13f;           // seconds per field step
  float MoveToStartPositionSpeed = 0.25f;  // seconds from the yard to the start, and back
  engine::Vec2 initPosition{};             // where it stands in its yard
  engine::Vec2 initScale{1, 1};
  engine::Object* rect = nullptr;             // its own object
  engine::Object* highlight = nullptr;        // shown while the pawn may be chosen
  engine::Object* pawnTop = nullptr;          // drawn for a single pawn
  engine::Object* pawnTopMultiple = nullptr;  // drawn for a joint
  engine::AudioSource* killedPawnSound = nullptr;
  engine::AudioSource* inHomeSound = nullptr;
  std::vector<engine::AudioSource*> sound;       // step sounds, used in turn
  int currentAudioSource = 0;                    // next step sound (counts up; used modulo the count)
  LudoGameController* ludoController = nullptr;  // found through the scene object "GameSpecific"

  // [SECTION] Operations
  void setPlayerIndex(int index);
  // Shows the marker and makes the pawn clickable, for a human current player only.
  void Highlight(bool active);
  // May this pawn move by `steps`? Highlights it when it may.
  bool CheckIfCanMove(int steps);
  // The bot's score for this move (only meaningful when CheckIfCanMove said yes).
  int GetMoveScore(int steps);
  // The local player moves this pawn by the current roll (also the pawn's tap).
  void MakeMove();
  // The same move replayed for a bot or a remote player.
  void MakeMovePC();
  void GoToStartPosition();
  // Back to the yard (captured, or its player left); a joint partner goes too.
  void GoToInitPosition(bool unused = false);
  void MoveBySteps(int steps);
  // Lays out the `count` pawns of field `position` of this pawn's path side by side.
  void RepositionPawns(int count, int position);
  // The arrival of a move; called when the last step's animation ends.
  void MoveFinished();
  void UpdatePosition(engine::Vec2 position);
  void resetScale();

  // True while a step animation of this pawn runs.
  bool isWalking() const { return walking_; }

  // Applies what the kernel reported (joints, trips to the yard) to the components,
  // with their screen changes, and writes the match log lines.
  static void applyBoardEvents(const MatchBoardView& view, const rules::BoardEvents& events);

  void awake() override;
  void start() override;

 private:
  LudoGameController* controller();
  engine::Button* button() const;
  // Starts the move of MakeMove/MakeMovePC: out of the yard, or the walk (a joint's
  // partner walks too); logs each pawn's move.
  void startMove(int steps);
  // Back to the yard without asking the kernel: the visible trip and the field list.
  void returnToYard();
  // Ends a walk still under way at once, arrival included. A pawn sent on
  // before its last walk arrived (moves replayed together after a rejoin, a
  // board that came in meanwhile) otherwise arrives twice and stays listed on
  // a field it left, where a later arrival would capture it.
  void arriveNow();
  engine::Coroutine stepAnimation(int delay, engine::Vec2 from, engine::Vec2 to, float duration, bool last,
                                  bool withSound);
  void showJointTop(bool joint);
  void playStepSound();
  engine::Vec2 fieldPosition(int pathIndex) const;

  bool walking_ = false;
  bool arrivalDeferred_ = false;  // arrived before its joint's main pawn; the main pawn brings it in
  bool initialised_ = false;
};

}  // namespace ludo
