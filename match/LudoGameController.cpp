// The turn controller: rolls, the rule on sixes, candidates and choices (all decided by
// the rules kernel), bots played from the shared script, and the replay of other devices'
// rolls and moves.
#include "match/LudoGameController.h"

#include <algorithm>

#include "bridge/TavoroEventManager.h"
#include "core/GameManager.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "match/GameDiceController.h"
#include "match/GameGUIController.h"
#include "match/LudoPawnController.h"
#include "match/MatchBoardView.h"
#include "match/MatchLogRecorder.h"
#include "match/PlayerObject.h"
#include "platform/rooms/RoomClient.h"
#include "platform/rooms/SentOrLogged.h"
#include "room/CurrentRoom.h"
#include "room/EventSenders.h"
#include "room/RoomEventCodes.h"
#include "rules/BotScript.h"
#include "rules/EventTexts.h"
#include "rules/TurnRules.h"

namespace ludo {

namespace {

const std::string* textOf(const protocol::Value& content) { return std::get_if<std::string>(&content); }

}  // namespace

// [SECTION] Lifecycle

void LudoGameController::awake() {
  GameManager::Instance().miniGame = this;
  MatchLogRecorder::Instance().beginMatch();
  if (auto* room = roomClient()) {
    room->addListener(*this);
    subscribed_ = true;
  }
}

void LudoGameController::start() {
  TavoroEventManager::TriggerEvent("GameLoaded", {{"scenename", std::string("GameScene")}});
  if (gameBoard && gameBoardScaler && gameBoard->size().x > 0) {
    const float scale = gameBoardScaler->size().x / gameBoard->size().x;
    gameBoard->setLocalScale({scale, scale});
  }
  if (GameGui) gUIController = GameGui->getComponentInChildren<GameGUIController>(engine::Search::IncludeInactive);
}

void LudoGameController::update() {
  // The match flow opens the result window when the match is over; that closes the log.
  if (!endLogged_ && gUIController && gUIController->FinishWindowActive) {
    endLogged_ = true;
    MatchLogRecorder::Instance().end(rules::MatchLog::EndReason::Finished);
  }
}

void LudoGameController::onDestroy() {
  if (subscribed_)
    if (auto* room = roomClient()) room->removeListener(*this);
  GameManager& session = GameManager::Instance();
  if (session.miniGame == this) session.miniGame = nullptr;
}

// [SECTION] Turn starts

void LudoGameController::setMyTurn() {
  SixStepsCount = 0;
  GameManager& session = GameManager::Instance();
  session.diceShot = false;
  MatchLogRecorder::Instance().turn(MatchBoardView::currentSeat());
  if (session.LocalMode) {
    for (GameDiceController* die : dice)
      if (die && die->isMyDice) die->EnableShot();
  } else if (!dice.empty() && dice.front()) {
    dice.front()->EnableShot();
  }
}

void LudoGameController::setOpponentTurn() {
  SixStepsCount = 0;
  GameManager& session = GameManager::Instance();
  session.diceShot = false;
  if (session.offlineMode) return;
  for (GameDiceController* die : dice)
    if (die && die->isMyDice) die->DisableShot();
  Unhighlight();
}

void LudoGameController::CheckShot() { engine::debugLogError("CheckShot is not supported by the Ludo rules"); }

void LudoGameController::BotTurn(bool first) {
  if (first) {
    SixStepsCount = 0;
    MatchLogRecorder::Instance().turn(MatchBoardView::currentSeat());
  }
  const GameManager& session = GameManager::Instance();
  if (session.botDelays.empty() || session.botDiceValues.empty()) {
    engine::debugLogError("No bot script: the bot cannot roll");
    return;
  }
  const float delay = rules::botDelayAt(session.botDelays, botCounter);
  ++botCounter;
  invoke("RollDiceWithDelay", delay, [this] { RollDiceWithDelay(); });
}

void LudoGameController::RollDiceWithDelay() {
  const int value = rules::botDieAt(GameManager::Instance().botDiceValues, botCounter);
  if (GameDiceController* die = currentDie()) die->RollDiceBot(value);
}

// [SECTION] A roll is shown

std::vector<LudoPawnController*> LudoGameController::currentPawns() const {
  std::vector<LudoPawnController*> out;
  const auto& current = GameManager::Instance().currentPlayer;
  if (!current) return out;
  for (engine::Object* object : current->pawns)
    out.push_back(object ? object->getComponent<LudoPawnController>() : nullptr);
  return out;
}

GameDiceController* LudoGameController::currentDie() const {
  const auto& current = GameManager::Instance().currentPlayer;
  return current && current->dice ? current->dice->getComponent<GameDiceController>() : nullptr;
}

void LudoGameController::HighlightPawnsToMove(int, int rolled) {
  botPawns.clear();
  if (gUIController) gUIController->restartTimer();
  steps = rolled;
  const rules::RollDecision roll = rules::decideRoll(rolled, SixStepsCount);
  SixStepsCount = roll.sixStepsCount;
  nextShotPossible = roll.nextShotPossible;
  if (roll.threeSixes) {
    if (GameGui) scheduleFinishTurn(1.0);
    return;
  }

  const auto& current = GameManager::Instance().currentPlayer;
  const bool bot = current && current->isBot;
  MatchBoardView view = MatchBoardView::capture();
  const int seat = MatchBoardView::currentSeat();
  rules::MoveCandidates candidates;
  if (view.valid() && seat >= 0) {
    const rules::MoveContext context = MatchBoardView::contextFor(seat);
    for (LudoPawnController* pawn : currentPawns()) {
      const rules::PawnId id = view.idOf(pawn);
      if (id == rules::kNoPawn || !rules::CheckIfCanMove(view.board(), id, rolled, context)) continue;
      pawn->Highlight(true);
      botPawns.push_back(pawn);
      candidates.pawns[static_cast<std::size_t>(candidates.count++)] = id;
    }
  }
  if (!bot)
    // The pawns a person may tap come to the front, the first of them on top: pawns
    // sharing a field overlap, and the first is the one the bot rule prefers among equals.
    for (auto it = botPawns.rbegin(); it != botPawns.rend(); ++it) (*it)->gameObject().setAsLastSibling();
  const rules::MovePick pick = view.valid() && seat >= 0
                                   ? rules::pickMove(view.board(), candidates, rolled, MatchBoardView::contextFor(seat))
                                   : rules::MovePick{};
  switch (pick.kind) {
    case rules::PickKind::NoMove: {
      if (gUIController) gUIController->PauseTimers();
      if (EndIfStalled()) return;
      if (GameGui) scheduleFinishTurn(0.3);
      return;
    }
    case rules::PickKind::OnlyChoice:
    case rules::PickKind::JointAsOne: {
      LudoPawnController* pawn = view.pawnOf(pick.pawn);
      if (!pawn) return;
      if (bot)
        startCoroutine(movePawn(pawn, false));
      else
        pawn->MakeMove();
      return;
    }
    case rules::PickKind::BestScore:
      // A person taps one of the highlighted pawns; a bot thinks, then takes the best.
      if (bot) startCoroutine(movePawn(view.pawnOf(pick.pawn), true));
      return;
  }
}

LudoPawnController* LudoGameController::BestPawnToMove() {
  MatchBoardView view = MatchBoardView::capture();
  const int seat = MatchBoardView::currentSeat();
  if (!view.valid() || seat < 0) return nullptr;
  const rules::MoveContext context = MatchBoardView::contextFor(seat);
  const rules::MovePick pick =
      rules::pickMove(view.board(), rules::findCandidates(view.board(), seat, steps, context), steps, context);
  return pick.kind == rules::PickKind::NoMove ? nullptr : view.pawnOf(pick.pawn);
}

engine::Coroutine LudoGameController::movePawn(LudoPawnController* pawn, bool delay) {
  if (delay) {
    co_await engine::waitForSeconds(rules::botDelayAt(GameManager::Instance().botDelays, botCounter));
    ++botCounter;
  }
  // Bots' moves are not sent: every device replays them from the same script.
  if (pawn) pawn->MakeMovePC();
}

void LudoGameController::Unhighlight() {
  for (auto* list : {&Pawns1, &Pawns2, &Pawns3, &Pawns4})
    for (LudoPawnController* pawn : *list)
      if (pawn) pawn->Highlight(false);
}

void LudoGameController::sendFinishTurnWithDelay() {
  if (gUIController) gUIController->SendFinishTurn();
}

void LudoGameController::scheduleFinishTurn(double delay) {
  invoke("sendFinishTurnWithDelay", delay, [this] { sendFinishTurnWithDelay(); });
}

bool LudoGameController::EndIfStalled() {
  if (endLogged_) return true;
  MatchBoardView view = MatchBoardView::capture();
  if (!view.valid()) return false;
  bool playing[rules::BoardState::kMaxSeats] = {};
  std::vector<rules::MoveContext> contexts;
  const auto& roster = GameManager::Instance().playerObjects;
  int stillPlaying = 0;
  for (std::size_t s = 0; s < roster.size(); ++s) {
    if (s < rules::BoardState::kMaxSeats) playing[s] = roster[s] && roster[s]->isActive;
    if (s < rules::BoardState::kMaxSeats && playing[s]) ++stillPlaying;
    contexts.push_back(MatchBoardView::contextFor(static_cast<int>(s)));
  }
  // With one seat left the match ends as every match does, the last seat
  // placed by its own device; calling it stalled here would leave it unplaced
  // on this device while the others place it.
  if (stillPlaying < 2) return false;
  if (!rules::noMovePossibleForAnyRoll(view.board(), playing, contexts.data())) return false;
  endStalledMatch();
  return true;
}

// A board where no pawn of any seat still playing can ever move again: the match ends
// as after a last finish — finished seats keep their places, the rest stay unplaced.
void LudoGameController::endStalledMatch() {
  engine::debugLog("No pawn can move any more: the match ends");
  endLogged_ = true;
  MatchLogRecorder::Instance().end(rules::MatchLog::EndReason::Stalled);
  if (gUIController) gUIController->EndStalledMatch();
}

// [SECTION] Room events

void LudoGameController::onEvent(uint8_t code, const protocol::Value& content, int32_t sender) {
  OnEvent(code, content, sender);
}

void LudoGameController::OnEvent(uint8_t code, const protocol::Value& content, int32_t sender) {
  GameManager& session = GameManager::Instance();
  const auto& roster = session.playerObjects;
  const int seats = static_cast<int>(roster.size());
  auto pawnAt = [&](int seat, int slot) -> LudoPawnController* {
    const auto& entry = roster[static_cast<std::size_t>(seat)];
    if (!entry || slot >= static_cast<int>(entry->pawns.size()) || !entry->pawns[static_cast<std::size_t>(slot)])
      return nullptr;
    return entry->pawns[static_cast<std::size_t>(slot)]->getComponent<LudoPawnController>();
  };
  // A roll or a move belongs to the seat whose turn it is and comes from that
  // seat's player (a bot's from the master client); anything else is ignored.
  auto fromSeatToPlay = [&](int seat) {
    const int current = gUIController ? gUIController->currentPlayerIndex : MatchBoardView::currentSeat();
    if (seat != current) {
      ignoreEvent(code, sender, "seat " + std::to_string(seat) + " does not have the turn");
      return false;
    }
    const auto& entry = roster[static_cast<std::size_t>(seat)];
    if (!entry || !sentForSeat(sender, entry->id, entry->isBot)) {
      ignoreEvent(code, sender, "the sender does not play seat " + std::to_string(seat));
      return false;
    }
    return true;
  };
  auto fromMaster = [&] { return acceptFromMaster(code, sender); };
  switch (code) {
    case eventCode(EnumGame::DiceRoll): {
      const std::string* text = textOf(content);
      const auto roll = text ? rules::parseRollText(*text, seats) : std::nullopt;
      if (!roll || !fromSeatToPlay(roll->seat)) return;
      if (gUIController) gUIController->PauseTimers();
      steps = roll->value;
      MatchLogRecorder::Instance().roll(roll->seat, roll->value);
      const auto& entry = roster[static_cast<std::size_t>(roll->seat)];
      if (entry && entry->dice)
        if (auto* die = entry->dice->getComponent<GameDiceController>()) die->RollDiceStart(roll->value);
      return;
    }
    case eventCode(EnumGame::PawnMove): {
      const std::string* text = textOf(content);
      const auto move = text ? rules::parsePawnMoveText(*text, seats) : std::nullopt;
      if (!move || !fromSeatToPlay(move->seat)) return;
      if (LudoPawnController* pawn = pawnAt(move->seat, move->slot)) {
        steps = move->steps;
        pawn->MakeMovePC();
      }
      return;
    }
    case eventCode(EnumGame::PawnRemove): {
      // No device sends board corrections today; only the master client could.
      const std::string* text = textOf(content);
      const auto removal = text ? rules::parsePawnRemoveText(*text, seats) : std::nullopt;
      if (!removal || !fromMaster()) return;
      if (LudoPawnController* pawn = pawnAt(removal->seat, removal->slot)) pawn->GoToInitPosition(false);
      return;
    }
    case eventCode(EnumGame::CorrectPosition): {
      const std::string* text = textOf(content);
      // Positions are checked against the path of the pawn that lays the field out.
      const auto any = text ? rules::parseCorrectPositionText(*text, seats, 1 << 16) : std::nullopt;
      LudoPawnController* target = any ? pawnAt(any->seat, any->slot) : nullptr;
      const int pathLength = target ? static_cast<int>(target->path.size()) : 0;
      const auto layout = text ? rules::parseCorrectPositionText(*text, seats, pathLength) : std::nullopt;
      if (!layout || !fromMaster()) return;
      if (LudoPawnController* pawn = pawnAt(layout->seat, layout->slot))
        pawn->RepositionPawns(layout->count, layout->position);
      return;
    }
    case eventCode(EnumPhoton::CheckPlayer):
      if (!fromMaster()) return;
      // A new round of answers: every device answers once.
      confirmedBy_.clear();
      if (auto* room = roomClient())
        platform::sentOrLogged(
            room->raiseEvent(eventCode(EnumPhoton::ConfirmCheck), protocol::Value{}, protocol::Receivers::All),
            "The confirmation check");
      return;
    case eventCode(EnumPhoton::ConfirmCheck): {
      if (!sentFromRoom(sender)) return ignoreEvent(code, sender, "the sender is not in the room");
      if (std::find(confirmedBy_.begin(), confirmedBy_.end(), sender) != confirmedBy_.end())
        return ignoreEvent(code, sender, "that device has already answered");
      confirmedBy_.push_back(sender);
      ++session.EndTurnReact;
      const auto* room = roomClient();
      const int players = room && room->room() ? static_cast<int>(room->room()->players.size()) : 0;
      if (session.EndTurnReact == players) session.Response = true;
      return;
    }
    case eventCode(EnumPhoton::TestEvent): {
      const auto* index = std::get_if<int32_t>(&content);
      // The index comes from another device: only the four known positions count.
      if (!index || *index < 0 || *index >= static_cast<int>(session.PlayerActive.size())) return;
      if (!sentFromRoom(sender)) return ignoreEvent(code, sender, "the sender is not in the room");
      session.PlayerActive[static_cast<std::size_t>(*index)] = true;
      return;
    }
    default: return;
  }
}

}  // namespace ludo
