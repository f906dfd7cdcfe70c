/*
 * Fills the result window from two seat lists, finished seats first and the rest after them. One
 * slot counter runs through both lists and indexes all the per-slot arrays, so a seat's row
 * follows from its position in the joined order. The shown flag keeps a late start() from hiding
 * rows that are already filled.
 */
#include "match/GameFinishWindowController.h"

#include "bridge/TavoroEventManager.h"
#include "core/GameManager.h"
#include "core/TextChecks.h"
#include "engine/Image.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "match/PlayerObject.h"

namespace ludo {

namespace {
void setText(engine::Object* object, const std::string& value) {
  if (object == nullptr) return;
  if (auto* text = object->getComponentInChildren<engine::Text>(engine::Search::IncludeInactive)) text->text = value;
}
}  // namespace

void GameFinishWindowController::start() {
  if (shown_) return;  // opened before its object first became active
  for (auto* row : AvatarsMain) show(row, false);
}

void GameFinishWindowController::showWindow(const std::vector<std::shared_ptr<PlayerObject>>& finished,
                                            const std::vector<std::shared_ptr<PlayerObject>>& others,
                                            int firstPlacePrize, int secondPlacePrize) {
  // Set before the window is activated below, so a start() that runs from then on leaves the rows
  // alone.
  shown_ = true;
  playersFinished = finished;
  otherPlayers = others;
  for (auto* row : AvatarsMain) show(row, false);
  if (secondPlacePrize == 0) show(PrizeMainObjects[1], false);
  setText(prizeText[0], std::to_string(firstPlacePrize));
  setText(prizeText[1], std::to_string(secondPlacePrize));
  show(Window, true);

  const bool online = !GameManager::Instance().offlineMode;
  if (online) TavoroEventManager::TriggerEvent("SubmitScore", {{"scenename", std::vector<std::string>{"GameScene"}}});

  // A null seat still uses up its slot, leaving that row hidden and the later places unchanged.
  size_t slot = 0;
  for (const auto& seat : playersFinished) {
    if (slot >= AvatarsMain.size()) break;
    if (seat) fillRow(slot, *seat, online);
    ++slot;
  }
  // The seats still playing come in the order they are given (how far they
  // came), each with its place.
  for (const auto& seat : otherPlayers) {
    if (slot >= AvatarsMain.size()) break;
    if (seat) fillRow(slot, *seat, online);
    // Slot 1 reached in this loop means fewer than two seats finished, so the second prize is
    // hidden even when its amount is not zero.
    if (slot == 1) show(PrizeMainObjects[1], false);
    show(placeIndicators[slot], true);
    ++slot;
  }
}

void GameFinishWindowController::fillRow(size_t slot, const PlayerObject& seat, bool online) {
  show(AvatarsMain[slot], true);
  if (AvatarsImage[slot] != nullptr)
    if (auto* image = AvatarsImage[slot]->getComponent<engine::Image>())
      if (seat.avatar) image->sprite = seat.avatar;  // no picture: the row keeps the one it has
  setText(Names[slot], shortened(seat.name, 15));
  // The highlight is only ever switched on here; an empty local id matches no seat.
  if (online && !localPlayerId.empty() && seat.id == localPlayerId) show(Backgrounds[slot], true);
}

}  // namespace ludo
