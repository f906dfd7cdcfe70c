/*
 * Builds a rules-kernel board from the live pawn and field components, and translates between
 * component pointers and kernel pawn ids. capture() works in a fixed order: pawns and field
 * numbers, then the layout, then the board on that layout, then positions, field lists and joints.
 * A roster it can't use makes it return early without a board, so valid() has to be checked before
 * board(), which dereferences an optional. The static helpers read the session directly and need
 * no captured view.
 */
#include "match/MatchBoardView.h"

#include <algorithm>
#include <unordered_map>

#include "core/GameManager.h"
#include "engine/Object.h"
#include "match/LudoPathObjectController.h"
#include "match/LudoPawnController.h"
#include "match/PlayerObject.h"
#include "rules/RuleMode.h"

namespace ludo {

using rules::BoardState;

MatchBoardView MatchBoardView::capture() {
  MatchBoardView view;
  const auto& roster = GameManager::Instance().playerObjects;
  const int seats = std::min<int>(static_cast<int>(roster.size()), BoardState::kMaxSeats);
  if (seats == 0) return view;

  // Field numbers by identity: paths share the objects of the common track.
  std::unordered_map<const LudoPathObjectController*, rules::FieldId> ids;
  // The field numbered n sits at index n; the list grows in step with ids, so its size is the next
  // free number.
  std::vector<const LudoPathObjectController*> fields;
  std::vector<std::vector<rules::FieldId>> paths;
  // Sized for all seats up front, so a missing pawn stays a null slot and a pawn's index is its
  // PawnId.
  view.pawns_.assign(static_cast<std::size_t>(seats * BoardState::kPawnsPerSeat), nullptr);
  for (int seat = 0; seat < seats; ++seat) {
    const auto& entry = roster[static_cast<std::size_t>(seat)];
    for (int slot = 0; slot < BoardState::kPawnsPerSeat && entry && slot < static_cast<int>(entry->pawns.size());
         ++slot) {
      engine::Object* object = entry->pawns[static_cast<std::size_t>(slot)];
      view.pawns_[static_cast<std::size_t>(BoardState::pawnOf(seat, slot))] =
          object ? object->getComponent<LudoPawnController>() : nullptr;
    }
    // The path of the seat's slot 0 pawn stands for the whole seat. Returning here leaves the view
    // without a board, even though some pawns are already filled in.
    const LudoPawnController* first = view.pawns_[static_cast<std::size_t>(BoardState::pawnOf(seat, 0))];
    if (!first || first->path.size() <= rules::BoardLayout::kHomeColumnLength ||
        first->path.size() > rules::BoardLayout::kMaxPathLength)
      return view;
    std::vector<rules::FieldId> path;
    for (const LudoPathObjectController* field : first->path) {
      // emplace keeps the existing number when the field was seen before. A first path A, B, C
      // gets 0, 1, 2; a second path C, D then becomes 2, 3.
      auto [it, added] = ids.emplace(field, static_cast<rules::FieldId>(fields.size()));
      if (added) fields.push_back(field);
      path.push_back(it->second);
    }
    // The paths must be equally long because a single pathLength() later bounds the position of
    // every pawn.
    if (!paths.empty() && path.size() != paths.front().size()) return view;
    paths.push_back(std::move(path));
  }
  std::vector<bool> safe;
  for (const LudoPathObjectController* field : fields) safe.push_back(field && field->isProtectedPlace);
  view.layout_ = std::make_unique<rules::BoardLayout>(rules::BoardLayout::fromPaths(paths, safe));

  std::vector<int> boardSeats;
  for (int seat = 0; seat < seats; ++seat) boardSeats.push_back(seat);
  // The board refers to the layout on the heap, so moving the view does not move the layout away
  // from under it.
  BoardState& board = view.board_.emplace(*view.layout_, boardSeats);
  const int L = view.layout_->pathLength();
  for (rules::PawnId id = 0; id < static_cast<int>(view.pawns_.size()); ++id) {
    const LudoPawnController* pawn = view.pawns_[static_cast<std::size_t>(id)];
    if (!pawn) continue;
    // A position outside the path counts as the yard: with L = 57, 56 is kept, while -1 and 57
    // become kYard.
    board.setPosition(
        id, pawn->currentPosition >= 0 && pawn->currentPosition < L ? pawn->currentPosition : BoardState::kYard);
  }
  for (rules::FieldId f = 0; f < static_cast<int>(fields.size()); ++f)
    for (const LudoPawnController* pawn : fields[static_cast<std::size_t>(f)]->pawns) {
      // Pawns are added in the order of the field's own list, which keeps arrival order; a pawn
      // outside the roster is skipped.
      const rules::PawnId id = view.idOf(pawn);
      if (id != rules::kNoPawn) board.addToField(f, id);
    }
  for (rules::PawnId id = 0; id < static_cast<int>(view.pawns_.size()); ++id) {
    const LudoPawnController* pawn = view.pawns_[static_cast<std::size_t>(id)];
    // Only the pawn flagged as main forms the joint, so a pair with one main pawn is entered once,
    // with that pawn first.
    if (!pawn || !pawn->pawnInJoint || !pawn->mainInJoint) continue;
    const rules::PawnId partner = view.idOf(pawn->pawnInJoint);
    if (partner != rules::kNoPawn) board.formJoint(id, partner);
  }
  return view;
}

rules::PawnId MatchBoardView::idOf(const LudoPawnController* pawn) const {
  // Without this check a null pawn would match the first empty slot and get a real id.
  if (!pawn) return rules::kNoPawn;
  auto it = std::find(pawns_.begin(), pawns_.end(), pawn);
  return it == pawns_.end() ? rules::kNoPawn : static_cast<rules::PawnId>(it - pawns_.begin());
}

LudoPawnController* MatchBoardView::pawnOf(rules::PawnId id) const {
  if (id < 0 || id >= static_cast<int>(pawns_.size())) return nullptr;
  return pawns_[static_cast<std::size_t>(id)];
}

rules::MoveContext MatchBoardView::contextFor(int seat) {
  const GameManager& session = GameManager::Instance();
  rules::MoveContext context;
  context.mode = static_cast<rules::RuleMode>(session.mode);
  context.needToKillOpponentToEnterHome = session.needToKillOpponentToEnterHome;
  // A seat out of range or without an entry keeps the context's default canEnterHome.
  if (seat >= 0 && seat < static_cast<int>(session.playerObjects.size()) &&
      session.playerObjects[static_cast<std::size_t>(seat)])
    context.canEnterHome = session.playerObjects[static_cast<std::size_t>(seat)]->canEnterHome;
  return context;
}

int MatchBoardView::currentSeat() {
  const GameManager& session = GameManager::Instance();
  for (std::size_t i = 0; i < session.playerObjects.size(); ++i)
    if (session.playerObjects[i] == session.currentPlayer) return static_cast<int>(i);
  return -1;
}

}  // namespace ludo
