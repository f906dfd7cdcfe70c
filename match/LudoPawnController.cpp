// The pawn: its moves (yard to start, step walks, back to the yard), the layout of
// pawns sharing a field, and the arrival, where the rules kernel decides captures,
// joints and home and this component plays them out.
#include "match/LudoPawnController.h"

#include <algorithm>
#include <deque>

#include "core/GameManager.h"
#include "engine/AudioSource.h"
#include "engine/Button.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "match/GameDiceController.h"
#include "match/GameGUIController.h"
#include "match/LudoGameController.h"
#include "match/LudoPathObjectController.h"
#include "match/MatchBoardView.h"
#include "match/MatchLogRecorder.h"
#include "match/PlayerObject.h"
#include "platform/rooms/RoomClient.h"
#include "platform/rooms/SentOrLogged.h"
#include "room/CurrentRoom.h"
#include "room/RoomEventCodes.h"
#include "rules/RuleMode.h"

namespace ludo {

using engine::Vec2;

namespace {

std::shared_ptr<PlayerObject> rosterEntry(int index) {
  const auto& roster = GameManager::Instance().playerObjects;
  if (index < 0 || index >= static_cast<int>(roster.size())) return nullptr;
  return roster[static_cast<std::size_t>(index)];
}

}  // namespace

// [SECTION] Creation and lookups

void LudoPawnController::awake() {
  rect = &gameObject();
  initPosition = rect->position();
  initScale = rect->localScale();
  canMakeJoint = GameManager::Instance().mode == MyGameMode::Master;
  if (auto* b = button()) b->setInteractable(false);
}

void LudoPawnController::start() {
  if (initialised_) return;
  initialised_ = true;
  // The scene may place the pawn after adding this component: take the yard spot now,
  // unless the pawn already left it.
  if (currentPosition < 0 && !walking_) {
    initPosition = rect->position();
    initScale = rect->localScale();
  }
  if (auto* b = button()) b->onClick.addListener(lifetime(), [this] { MakeMove(); });
}

engine::Button* LudoPawnController::button() const { return gameObject().getComponent<engine::Button>(); }

LudoGameController* LudoPawnController::controller() {
  if (ludoController) return ludoController;
  if (engine::Object* specific = engine::Object::find("GameSpecific"))
    ludoController = specific->getComponent<LudoGameController>();
  if (!ludoController) ludoController = dynamic_cast<LudoGameController*>(GameManager::Instance().miniGame);
  return ludoController;
}

void LudoPawnController::setPlayerIndex(int value) {
  playerIndex = value;
  engine::debugLog("Pawn " + id + " player index " + std::to_string(value));
}

// [SECTION] Choosing

void LudoPawnController::Highlight(bool active) {
  const auto& current = GameManager::Instance().currentPlayer;
  const bool show = active && current && !current->isBot;
  if (auto* b = button()) b->setInteractable(show);
  if (highlight) highlight->setActive(show);
}

bool LudoPawnController::CheckIfCanMove(int steps) {
  MatchBoardView view = MatchBoardView::capture();
  const rules::PawnId pawn = view.idOf(this);
  if (pawn == rules::kNoPawn) return false;
  const bool legal = rules::CheckIfCanMove(view.board(), pawn, steps, MatchBoardView::contextFor(playerIndex));
  if (legal) Highlight(true);
  return legal;
}

int LudoPawnController::GetMoveScore(int steps) {
  MatchBoardView view = MatchBoardView::capture();
  const rules::PawnId pawn = view.idOf(this);
  if (pawn == rules::kNoPawn) return 0;
  return rules::GetMoveScore(view.board(), pawn, steps, MatchBoardView::contextFor(MatchBoardView::currentSeat()));
}

// [SECTION] Starting a move

void LudoPawnController::MakeMove() {
  LudoGameController* game = controller();
  if (!game) return;
  GameManager& session = GameManager::Instance();
  GameGUIController* flow = game->gUIController;
  const int seat = flow ? flow->currentPlayerIndex : playerIndex;
  // Only the seat whose turn it is moves; a tap on another seat's pawn does nothing.
  if (seat != playerIndex) return;
  if (!session.offlineMode && !session.LetPlayOffline) {
    // Other devices replay the move; a joint's full roll is sent and halved there.
    if (auto* room = roomClient())
      platform::sentOrLogged(
          room->raiseEvent(eventCode(EnumGame::PawnMove),
                           std::to_string(index) + ";" + std::to_string(seat) + ";" + std::to_string(game->steps),
                           protocol::Receivers::Others),
          "The pawn move");
  }
  if (pawnInJoint) game->steps /= 2;
  session.diceShot = true;
  myTurn = true;
  if (flow) flow->PauseTimers();
  game->Unhighlight();
  startMove(game->steps);
}

void LudoPawnController::MakeMovePC() {
  LudoGameController* game = controller();
  if (!game) return;
  if (pawnInJoint) game->steps /= 2;
  myTurn = false;
  if (game->gUIController) game->gUIController->PauseTimers();
  startMove(game->steps);
}

void LudoPawnController::startMove(int steps) {
  MatchLogRecorder& log = MatchLogRecorder::Instance();
  if (currentPosition < 0) {
    log.move(playerIndex, index, -1, 0);
    GoToStartPosition();
  } else {
    const int from = currentPosition;
    if (LudoPawnController* partner = pawnInJoint) {
      // The joint moves as one move of one player: whichever pawn arrives as a free
      // pawn must count home and end the move like the tapped one would.
      partner->myTurn = myTurn;
      log.move(partner->playerIndex, partner->index, from, from + steps);
      partner->MoveBySteps(steps);
    }
    log.move(playerIndex, index, from, from + steps);
    MoveBySteps(steps);
  }
  isOnBoard = true;
}

// [SECTION] Moves and animation

Vec2 LudoPawnController::fieldPosition(int pathIndex) const {
  if (pathIndex < 0 || pathIndex >= static_cast<int>(path.size()) || !path[static_cast<std::size_t>(pathIndex)])
    return initPosition;
  return path[static_cast<std::size_t>(pathIndex)]->gameObject().position();
}

void LudoPawnController::playStepSound() {
  if (sound.empty()) return;
  engine::AudioSource* source = sound[static_cast<std::size_t>(currentAudioSource) % sound.size()];
  ++currentAudioSource;
  if (source) source->play();
}

engine::Coroutine LudoPawnController::stepAnimation(int delay, Vec2 from, Vec2 to, float duration, bool last,
                                                    bool withSound) {
  rect->setLocalScale({initScale.x * 1.2f, initScale.y * 1.2f});
  co_await engine::waitForSeconds(singlePathSpeed * static_cast<float>(delay));
  if (withSound) playStepSound();
  engine::TweenSettings settings;
  settings.duration = duration;
  settings.ease = engine::Ease::Linear;
  tween(
      settings, [this, from, to](float t) { UpdatePosition(Vec2::lerp(from, to, t)); },
      [this, last] {
        if (last) MoveFinished();
      });
}

void LudoPawnController::arriveNow() {
  if (!walking_) return;
  stopAllCoroutines();
  device().scheduler().cancelTweens(this);
  UpdatePosition(fieldPosition(currentPosition));
  MoveFinished();
}

void LudoPawnController::GoToStartPosition() {
  arriveNow();
  rect->setAsLastSibling();
  currentPosition = 0;
  walking_ = true;
  arrivalDeferred_ = false;
  startCoroutine(stepAnimation(0, initPosition, fieldPosition(0), MoveToStartPositionSpeed, true, true));
}

void LudoPawnController::MoveBySteps(int steps) {
  if (currentPosition < 0) return;
  arriveNow();
  const int last = static_cast<int>(path.size()) - 1;
  // A walk past home or backwards would leave the pawn off every field for good.
  if (steps <= 0 || currentPosition + steps > last) {
    engine::debugLogWarning("Steps := " + std::to_string(steps) + " ignored for " + id + " at " +
                            std::to_string(currentPosition));
    return;
  }
  LudoPathObjectController* field = path[static_cast<std::size_t>(currentPosition)];
  if (field) {
    field->RemovePawn(this);
    RepositionPawns(static_cast<int>(field->pawns.size()), currentPosition);
  }
  rect->setAsLastSibling();
  engine::debugLog("Steps := " + std::to_string(steps));
  walking_ = true;
  arrivalDeferred_ = false;
  for (int k = 0; k < steps; ++k) {
    const Vec2 from = fieldPosition(currentPosition);
    ++currentPosition;
    const Vec2 to = fieldPosition(currentPosition);
    startCoroutine(stepAnimation(k, from, to, singlePathSpeed, k == steps - 1, true));
  }
}

void LudoPawnController::GoToInitPosition(bool) {
  MatchBoardView view = MatchBoardView::capture();
  const rules::PawnId pawn = view.valid() ? view.idOf(this) : rules::kNoPawn;
  if (pawn == rules::kNoPawn) {
    // Not in play on this board (a seat out of the roster): just take it home.
    if (LudoPawnController* partner = pawnInJoint) partner->returnToYard();
    returnToYard();
    return;
  }
  rules::BoardEvents events;
  rules::sendToYard(view.board(), pawn, rules::BoardEvent::Kind::SentToYard, events);
  applyBoardEvents(view, events);
}

void LudoPawnController::returnToYard() {
  if (killedPawnSound) killedPawnSound->play();
  stopAllCoroutines();
  device().scheduler().cancelTweens(this);
  walking_ = false;
  arrivalDeferred_ = false;
  rect->setAsLastSibling();
  // Whatever took it home, the pawn leaves the field it stood on.
  if (currentPosition >= 0 && currentPosition < static_cast<int>(path.size()) &&
      path[static_cast<std::size_t>(currentPosition)])
    path[static_cast<std::size_t>(currentPosition)]->RemovePawn(this);
  isOnBoard = false;
  currentPosition = -1;
  if (pawnInJoint && pawnInJoint->pawnInJoint == this) {
    pawnInJoint->pawnInJoint = nullptr;
    pawnInJoint->mainInJoint = false;
    pawnInJoint->showJointTop(false);
  }
  pawnInJoint = nullptr;
  mainInJoint = false;
  showJointTop(false);
  startCoroutine(stepAnimation(0, rect->position(), initPosition, MoveToStartPositionSpeed, true, false));
}

void LudoPawnController::showJointTop(bool joint) {
  if (pawnTop) pawnTop->setActive(!joint);
  if (pawnTopMultiple) pawnTopMultiple->setActive(joint);
}

void LudoPawnController::RepositionPawns(int count, int position) {
  if (count <= 0 || position < 0 || position >= static_cast<int>(path.size())) return;
  LudoPathObjectController* field = path[static_cast<std::size_t>(position)];
  if (!field) return;
  // The local seat's pawns go on top. GameManager.myPlayerIndex is left on the last
  // seated entry, which would bury the local player's pawns under the others' and make
  // them hard to tap, so the match flow's own index of the local seat is used.
  int me = GameManager::Instance().myPlayerIndex;
  if (LudoGameController* game = controller(); game && game->gUIController) me = game->gUIController->myIndex;
  std::deque<LudoPawnController*> order;
  const int n = std::min<int>(count, static_cast<int>(field->pawns.size()));
  for (int k = 0; k < n; ++k) {
    LudoPawnController* pawn = field->pawns[static_cast<std::size_t>(k)];
    // The local player's pawns are drawn last, on top.
    if (pawn->playerIndex == me)
      order.push_back(pawn);
    else
      order.push_front(pawn);
  }
  const float spacing = 20.0f / static_cast<float>(count);
  const float factor = 1.0f - 0.05f * static_cast<float>(count) + 0.05f;
  const Vec2 centre = field->gameObject().position();
  for (int k = 0; k < static_cast<int>(order.size()); ++k) {
    LudoPawnController* pawn = order[static_cast<std::size_t>(k)];
    const float x = centre.x + spacing * static_cast<float>(k) + spacing / 2 - spacing * static_cast<float>(count) / 2;
    pawn->rect->setPosition({x, centre.y});
    pawn->rect->setLocalScale({factor * pawn->initScale.x, factor * pawn->initScale.y});
    pawn->rect->setAsLastSibling();
  }
}

void LudoPawnController::UpdatePosition(Vec2 position) { rect->setPosition(position); }

void LudoPawnController::resetScale() { rect->setLocalScale(initScale); }

// [SECTION] Arrival

void LudoPawnController::applyBoardEvents(const MatchBoardView& view, const rules::BoardEvents& events) {
  MatchLogRecorder& log = MatchLogRecorder::Instance();
  for (const rules::BoardEvent& e : events) {
    LudoPawnController* a = view.pawnOf(e.a);
    LudoPawnController* b = view.pawnOf(e.b);
    switch (e.kind) {
      case rules::BoardEvent::Kind::JointFormed:
        if (!a || !b) break;
        a->pawnInJoint = b;
        a->mainInJoint = true;
        b->pawnInJoint = a;
        b->mainInJoint = false;
        a->showJointTop(true);
        b->showJointTop(true);
        log.joint(rules::BoardState::seatOf(e.a), rules::BoardState::slotOf(e.a), rules::BoardState::slotOf(e.b),
                  rules::MatchLog::Joint::Formed);
        break;
      case rules::BoardEvent::Kind::JointDissolved:
        for (LudoPawnController* p : {a, b}) {
          if (!p) continue;
          p->pawnInJoint = nullptr;
          p->mainInJoint = false;
          p->showJointTop(false);
        }
        log.joint(rules::BoardState::seatOf(e.a), rules::BoardState::slotOf(e.a), rules::BoardState::slotOf(e.b),
                  rules::MatchLog::Joint::Dissolved);
        break;
      case rules::BoardEvent::Kind::Captured:
        log.capture(rules::BoardState::seatOf(e.a), rules::BoardState::slotOf(e.a));
        if (a) a->returnToYard();
        break;
      case rules::BoardEvent::Kind::SentToYard:
        if (a) a->returnToYard();
        break;
    }
  }
}

void LudoPawnController::MoveFinished() {
  resetScale();
  walking_ = false;
  if (currentPosition < 0 || currentPosition >= static_cast<int>(path.size())) return;
  // A joint's main pawn arrives first: it applies the game for both, and when it
  // dissolves the joint this pawn then arrives as a free pawn.
  if (pawnInJoint && !mainInJoint && pawnInJoint->walking_) {
    arrivalDeferred_ = true;
    return;
  }
  LudoPawnController* partnerBefore = pawnInJoint;
  LudoPathObjectController* field = path[static_cast<std::size_t>(currentPosition)];

  MatchBoardView view = MatchBoardView::capture();
  const rules::PawnId pawn = view.valid() ? view.idOf(this) : rules::kNoPawn;
  if (pawn == rules::kNoPawn) {
    if (field) field->AddPawn(this);
    return;
  }
  rules::BoardEvents events;
  const rules::ArrivalResult arrival =
      rules::arrive(view.board(), pawn, canMakeJoint ? rules::JointRule::Allowed : rules::JointRule::None, events);
  if (field) field->AddPawn(this);
  applyBoardEvents(view, events);

  GameManager& session = GameManager::Instance();
  LudoGameController* game = controller();
  GameGUIController* flow = game ? game->gUIController : nullptr;
  if (arrival.captures > 0) {
    if (game) game->nextShotPossible = true;
    if (auto owner = rosterEntry(playerIndex)) {
      owner->canEnterHome = true;
      if (owner->homeLockObjects) owner->homeLockObjects->setActive(false);
    }
  }
  if (!arrival.stoppedAsPartner) {
    if (!pawnInJoint && field) RepositionPawns(static_cast<int>(field->pawns.size()), currentPosition);
    const bool home = currentPosition == static_cast<int>(path.size()) - 1;
    if (home && inHomeSound) inHomeSound->play();
    const auto current = session.currentPlayer;
    const bool isBot = current && current->isBot;
    bool finishedSeat = false;
    if ((myTurn || isBot) && home && current) {
      // A remote player's pawns are counted by that player's own device.
      ++current->finishedPawns;
      if (current->finishedPawns == rules::pawnsToFinish(static_cast<rules::RuleMode>(session.mode))) {
        finishedSeat = true;
        MatchLogRecorder::Instance().finish(MatchBoardView::currentSeat());
        if (flow) flow->FinishedGame();
      } else if (game) {
        game->nextShotPossible = true;
      }
    } else if (home && current) {
      // A remote player's pawn home: that player's device counts it and
      // announces the finish; the log notes it here, at the same point of
      // the match as there.
      int pawnsHome = 0;
      for (auto* pawnObject : current->pawns)
        if (auto* pawn = pawnObject ? pawnObject->getComponent<LudoPawnController>() : nullptr)
          if (pawn->currentPosition == static_cast<int>(pawn->path.size()) - 1) ++pawnsHome;
      if (pawnsHome >= rules::pawnsToFinish(static_cast<rules::RuleMode>(session.mode)))
        MatchLogRecorder::Instance().finish(MatchBoardView::currentSeat());
    }
    // A move can leave a board on which nothing can ever move again. Every
    // device ends the match there, the mover's too: the others may see it
    // first, when their die shows the roll this move was made with, and then
    // nobody would roll for the mover again.
    const bool stalled = !finishedSeat && game && game->EndIfStalled();
    if (!finishedSeat && !stalled) {
      const bool acts = ((myTurn && session.diceShot) || isBot) && !arrival.dissolvedJoint;
      if (acts && game && game->nextShotPossible) {
        if (current && current->dice)
          if (auto* die = current->dice->getComponent<GameDiceController>()) die->EnableShot();
        if (flow) flow->restartTimer();
      } else if (acts && game) {
        game->scheduleFinishTurn(1.0);
      } else if (flow) {
        flow->restartTimer();
      }
    }
  }
  if (partnerBefore && partnerBefore->arrivalDeferred_) {
    partnerBefore->arrivalDeferred_ = false;
    partnerBefore->MoveFinished();
  }
}

}  // namespace ludo
