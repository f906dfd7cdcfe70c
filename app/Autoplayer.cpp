// The autoplayer never calls the match components' handlers itself: it finds
// a point where the die or pawn is the topmost button and clicks there, just
// as a mouse would, so autoplay exercises the same path as a player.
#include "app/Autoplayer.h"

#include <algorithm>

#include "app/DigitKeys.h"
#include "core/GameManager.h"
#include "engine/Button.h"
#include "engine/Device.h"
#include "engine/Object.h"
#include "engine/Selectable.h"
#include "match/GameDiceController.h"
#include "match/GameGUIController.h"
#include "match/LudoGameController.h"
#include "match/LudoPawnController.h"
#include "match/PlayerObject.h"

namespace ludo {

namespace {

bool clickable(const engine::Object& o) {
  if (!o.activeInHierarchy()) return false;
  auto* button = o.getComponent<engine::Button>();
  return button != nullptr && button->interactable() && button->isActiveAndEnabled();
}

LudoGameController* rulesComponent() {
  engine::Object* rules = engine::Object::find("GameSpecific");
  return rules ? rules->getComponent<LudoGameController>() : nullptr;
}

}  // namespace

engine::Object* Autoplayer::rollableDie() const {
  const auto& seat = GameManager::Instance().currentPlayer;
  if (!seat || seat->isBot || seat->dice == nullptr) return nullptr;
  auto* die = seat->dice->getComponent<GameDiceController>();
  if (die == nullptr || !die->isMyDice || !clickable(*seat->dice)) return nullptr;
  // The arrow shows exactly while the die waits for its player's tap.
  if (die->arrowObject != nullptr && !die->arrowObject->activeInHierarchy()) return nullptr;
  return seat->dice;
}

std::vector<LudoPawnController*> Autoplayer::choosablePawns() const {
  std::vector<LudoPawnController*> pawns;
  const auto& seat = GameManager::Instance().currentPlayer;
  if (!seat || seat->isBot) return pawns;
  for (engine::Object* pawnObject : seat->pawns) {
    auto* pawn = pawnObject ? pawnObject->getComponent<LudoPawnController>() : nullptr;
    if (pawn && pawn->highlight && pawn->highlight->activeInHierarchy() && clickable(*pawnObject))
      pawns.push_back(pawn);
  }
  return pawns;
}

LudoPawnController* Autoplayer::choose(const std::vector<LudoPawnController*>& pawns) {
  // The rules component's bot choice; it is one of the highlighted pawns.
  LudoGameController* rules = rulesComponent();
  LudoPawnController* best = rules ? rules->BestPawnToMove() : nullptr;
  return std::find(pawns.begin(), pawns.end(), best) != pawns.end() ? best : nullptr;
}

std::optional<engine::Vec2> Autoplayer::reachablePoint(const engine::Object& target, const engine::Input& input) {
  auto* wanted = target.getComponent<engine::Selectable>();
  const auto corners = target.corners();
  // Centre first, then a grid over the rectangle: a pawn half covered by a
  // neighbour on the same field is still reachable by its uncovered part.
  std::vector<engine::Vec2> points{(corners[0] + corners[2]) * 0.5f};
  for (float v : {0.3f, 0.5f, 0.7f, 0.15f, 0.85f})
    for (float u : {0.5f, 0.3f, 0.7f, 0.15f, 0.85f}) {
      const engine::Vec2 top = engine::Vec2::lerp(corners[0], corners[1], u);
      const engine::Vec2 bottom = engine::Vec2::lerp(corners[3], corners[2], u);
      points.push_back(engine::Vec2::lerp(top, bottom, v));
    }
  for (engine::Vec2 p : points)
    if (input.hitTest(p) == wanted) return p;
  return std::nullopt;
}

bool Autoplayer::tap(engine::Object& target) {
  const auto point = reachablePoint(target, device().input());
  if (!point) return false;
  device().input().click(*point);
  tappedBefore_ = true;
  return true;
}

bool Autoplayer::waitedFor(const void* thing) {
  const double now = device().time().time();
  if (waitingFor_ != thing) {
    waitingFor_ = thing;
    waitingSince_ = now;
  }
  if (now - waitingSince_ < kThinkSeconds) return false;
  waitingFor_ = nullptr;
  return true;
}

void Autoplayer::update() {
  engine::Input& input = device().input();
  // [SECTION] Keyboard: Space rolls, 1-4 choose among the highlighted pawns.
  const std::vector<int> digits = DigitKeys::take();
  if (input.getKeyDown(engine::Key::Space))
    if (engine::Object* die = rollableDie()) tap(*die);
  for (int digit : digits) {
    const auto pawns = choosablePawns();
    if (digit >= 1 && digit <= static_cast<int>(pawns.size())) tap(pawns[digit - 1]->gameObject());
  }
  if (mode_ != Mode::Autoplay) return;

  // [SECTION] Autoplay
  engine::Object* gameGui = engine::Object::find("GameGui");
  auto* gui = gameGui ? gameGui->getComponent<GameGUIController>() : nullptr;
  if (gui != nullptr && gui->FinishWindowActive) {
    if (resultSeenAt_ < 0) resultSeenAt_ = device().time().time();
    if (leaveButton_ != nullptr && device().time().time() - resultSeenAt_ >= kLeaveAfter && clickable(*leaveButton_)) {
      tap(*leaveButton_);
      resultSeenAt_ = device().time().time() + 1e9;  // once
    }
    return;
  }
  // A tap meant for the die lands on the leave button of the connection wait
  // when the wait comes up between the tap and its delivery. The quit question
  // that tap opened is answered "stay"; one opened otherwise is left alone.
  engine::Object* stay = engine::Object::find("QuitPanel/QuitPopup/NoButton");
  const bool quitAsked = stay != nullptr && stay->activeInHierarchy();
  answeringQuit_ = quitAsked && (answeringQuit_ || tappedBefore_);
  tappedBefore_ = false;
  if (answeringQuit_) {
    if (waitedFor(stay)) tap(*stay);
    return;
  }
  if (engine::Object* die = rollableDie()) {
    if (waitedFor(die)) tap(*die);
    return;
  }
  const auto pawns = choosablePawns();
  if (pawns.empty()) {
    waitingFor_ = nullptr;
    return;
  }
  if (LudoPawnController* pawn = choose(pawns); pawn && waitedFor(pawn)) tap(pawn->gameObject());
}

}  // namespace ludo
