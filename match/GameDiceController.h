// GameDiceController: one seat's die — the local player's tap draws a value and tells the
// other devices, a remote player's roll is replayed from its event, a bot's comes from the
// shared script; the rolling animation ends in the face and the roll goes to the rules.
// One per seat on the match screen. Depends on the engine, the session state, the room
// client and LudoGameController.
//
// Scene wiring: set the sprites, objects and `LudoController` right after addComponent;
// the die's object carries a Button (and an AudioSource for the roll sound, unless
// `rollSound` is set).
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/Component.h"

namespace ludo {

namespace engine {
class AudioSource;
class Button;
class Object;
class Sprite;
}  // namespace engine

class GameGUIController;
class LudoGameController;

class GameDiceController : public engine::Component {
 public:
  std::array<std::shared_ptr<engine::Sprite>, 6> diceValueSprites{};  // faces 1..6
  engine::Object* diceValueObject = nullptr;                          // shows the face of the last roll (Image)
  engine::Object* diceAnim = nullptr;          // the rolling animation (Animator with "RollDiceAnimation")
  engine::Object* arrowObject = nullptr;       // hint shown while the local player may roll
  engine::Object* notInteractable = nullptr;   // shade over a die not in play
  engine::Button* button = nullptr;            // found when the die is created
  bool isMyDice = false;                       // rolled by a player on this device (set by the match flow)
  engine::Object* LudoController = nullptr;    // carries the rules component (scene)
  LudoGameController* controller = nullptr;    // found through LudoController
  GameGUIController* gUIController = nullptr;  // the match flow (scene)
  engine::AudioSource* rollSound = nullptr;    // the die's own roll sound
  int steps = 1;                               // the value being rolled or last rolled

  // The die's button: the local player rolls.
  void RollDice();
  // Shows a roll of `value` starting: sound, animation from its beginning.
  void RollDiceStart(int value);
  // Applies a roll given as "value;seat" (ignored unless both fit).
  void DiceRoll(const std::string& content);
  // A bot rolls `value`.
  void RollDiceBot(int value);
  // The roll animation ended: show the face and hand the roll to the rules.
  void SetDiceValue();
  // The die's owner may roll now (a bot rolls by itself).
  void EnableShot();
  void DisableShot();
  void EnableDiceShadow();
  void DisableDiceShadow();

  void awake() override;
  void start() override;

 private:
  LudoGameController* rules();
  GameGUIController* flow();
  int rosterIndex() const;  // the roster entry this die belongs to, or -1
  void recordFace() const;
};

}  // namespace ludo
