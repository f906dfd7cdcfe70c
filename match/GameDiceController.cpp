#include "match/GameDiceController.h"

#include "accounts/DiceRecord.h"
#include "core/GameManager.h"
#include "core/StaticStrings.h"
#include "engine/Animator.h"
#include "engine/AudioSource.h"
#include "engine/Button.h"
#include "engine/Device.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "match/GameGUIController.h"
#include "match/LudoGameController.h"
#include "match/MatchLogRecorder.h"
#include "match/PlayerObject.h"
#include "platform/rooms/RoomClient.h"
#include "platform/rooms/SentOrLogged.h"
#include "room/CurrentRoom.h"
#include "room/RoomEventCodes.h"
#include "rules/EventTexts.h"

namespace ludo {

// [SECTION] Creation and lookups

void GameDiceController::awake() {
  if (!button) button = gameObject().getComponent<engine::Button>();
  if (button) button->setInteractable(false);
  if (!rollSound) rollSound = gameObject().getComponent<engine::AudioSource>();
}

void GameDiceController::start() {
  // Only the tap is hooked here: the first turn may already have enabled the die.
  if (!button) button = gameObject().getComponent<engine::Button>();
  if (button) button->onClick.addListener(lifetime(), [this] { RollDice(); });
}

LudoGameController* GameDiceController::rules() {
  if (!controller && LudoController) controller = LudoController->getComponent<LudoGameController>();
  if (!controller) controller = dynamic_cast<LudoGameController*>(GameManager::Instance().miniGame);
  return controller;
}

GameGUIController* GameDiceController::flow() {
  if (!gUIController)
    if (LudoGameController* game = rules()) gUIController = game->gUIController;
  return gUIController;
}

// Every shown face counts toward the seat's fair-play record; the local
// player's own seat is kept under one name across matches and accounts.
void GameDiceController::recordFace() const {
  const GameManager& session = GameManager::Instance();
  const int index = rosterIndex();
  if (index < 0) return;
  const auto& entry = session.playerObjects[static_cast<std::size_t>(index)];
  const bool own = index == session.myPlayerIndex && !session.LocalMode;
  DiceRecord::add(device().prefs(), own ? DiceRecord::kLocalPlayer : entry->id, steps);
}

int GameDiceController::rosterIndex() const {
  const auto& roster = GameManager::Instance().playerObjects;
  for (std::size_t i = 0; i < roster.size(); ++i)
    if (roster[i] && roster[i]->dice == &gameObject()) return static_cast<int>(i);
  return -1;
}

// [SECTION] Rolling

void GameDiceController::RollDice() {
  engine::debugLog("WTf ");
  if (!isMyDice) return;
  GameManager& session = GameManager::Instance();
  if (LudoGameController* game = rules()) game->nextShotPossible = false;
  GameGUIController* gui = flow();
  if (gui) gui->PauseTimers();
  if (button) button->setInteractable(false);
  if (arrowObject) arrowObject->setActive(false);
  const int value = device().random().range(1, 7);
  const int seat = gui ? gui->currentPlayerIndex : 0;
  MatchLogRecorder::Instance().roll(seat, value);
  RollDiceStart(value);
  const std::string message = std::to_string(value) + ";" + std::to_string(seat);
  if (session.offlineMode || session.LetPlayOffline) {
    DiceRoll(message);
  } else if (auto* room = roomClient()) {
    platform::sentOrLogged(room->raiseEvent(eventCode(EnumGame::DiceRoll), message, protocol::Receivers::Others),
                           "The dice roll");
  }
}

void GameDiceController::RollDiceStart(int value) {
  if (rollSound) rollSound->play();
  steps = value;
  if (diceValueObject) diceValueObject->setActive(false);
  if (diceAnim) {
    diceAnim->setActive(true);
    if (auto* animator = diceAnim->getComponent<engine::Animator>()) animator->play("RollDiceAnimation");
  }
}

void GameDiceController::DiceRoll(const std::string& content) {
  if (GameGUIController* gui = flow()) gui->PauseTimers();
  const auto& roster = GameManager::Instance().playerObjects;
  const auto roll = rules::parseRollText(content, static_cast<int>(roster.size()));
  if (!roll) return;
  steps = roll->value;
  const auto& entry = roster[static_cast<std::size_t>(roll->seat)];
  if (entry && entry->dice)
    if (auto* die = entry->dice->getComponent<GameDiceController>()) die->RollDiceStart(roll->value);
}

void GameDiceController::RollDiceBot(int value) {
  if (LudoGameController* game = rules()) game->nextShotPossible = false;
  if (GameGUIController* gui = flow()) gui->PauseTimers();
  steps = value;
  MatchLogRecorder::Instance().roll(rosterIndex(), value);
  RollDiceStart(value);
}

void GameDiceController::SetDiceValue() {
  // A value without a face (only from a damaged script or text) shows nothing and moves nothing.
  if (steps < 1 || steps > 6) return;
  if (diceValueObject) {
    if (auto* image = diceValueObject->getComponent<engine::Image>())
      image->sprite = diceValueSprites[static_cast<std::size_t>(steps - 1)];
    diceValueObject->setActive(true);
  }
  if (diceAnim) diceAnim->setActive(false);
  recordFace();
  if (GameGUIController* gui = flow()) gui->restartTimer();
  const auto& current = GameManager::Instance().currentPlayer;
  LudoGameController* game = rules();
  if (!game) return;
  // The local player's die, or a bot's on every device; a remote player's device
  // chooses that player's move itself.
  if (isMyDice || (current && current->isBot))
    game->HighlightPawnsToMove(rosterIndex(), steps);
  else
    (void)game->EndIfStalled();  // the roller's device ends it at this roll too
}

// [SECTION] Who may roll

void GameDiceController::EnableShot() {
  // The match flow may start the first turn before this die's own start().
  if (!button) button = gameObject().getComponent<engine::Button>();
  const auto& current = GameManager::Instance().currentPlayer;
  if (current && current->isBot) {
    if (LudoGameController* game = rules()) game->BotTurn(false);
    if (notInteractable) notInteractable->setActive(false);
    return;
  }
  if (device().prefs().getInt(StaticStrings::VibrationsKey, 0) == 0) device().vibrate();
  if (notInteractable) notInteractable->setActive(false);
  if (button) button->setInteractable(true);
  if (arrowObject) arrowObject->setActive(true);
}

void GameDiceController::DisableShot() {
  if (notInteractable) notInteractable->setActive(true);
  if (button) button->setInteractable(false);
  if (arrowObject) arrowObject->setActive(false);
}

// The shadow is what a disabled die shows.
void GameDiceController::EnableDiceShadow() { DisableShot(); }

void GameDiceController::DisableDiceShadow() {
  if (notInteractable) notInteractable->setActive(false);
}

}  // namespace ludo
