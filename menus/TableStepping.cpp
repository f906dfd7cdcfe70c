/*
 * Keeps the session's table index, current table and both step buttons in agreement. The index is
 * moved first and clamped afterwards, and the buttons and the table then follow from the clamped
 * value.
 */
#include "menus/TableStepping.h"

#include <algorithm>

#include "engine/Button.h"
#include "engine/Object.h"

namespace ludo {

namespace {

void setInteractable(engine::Object* o, bool on) {
  if (o == nullptr) return;
  if (auto* button = o->getComponent<engine::Button>()) button->setInteractable(on);
}

}  // namespace

void makeTableCurrent(SessionFields& session, const Betting& table) {
  session.currentBetting = table;
  session.currentBetAmount = table.bettingValue;
  session.currentWinningAmount = table.winningAmount;
  session.payoutCoins = session.currentWinningAmount;
}

void stepTable(SessionFields& session, const std::vector<Betting>& tables, int step, engine::Object* minusButton,
               engine::Object* plusButton) {
  const int last = static_cast<int>(tables.size()) - 1;
  if (step <= 0) {
    session.currentBettingIndex -= 1;
    setInteractable(plusButton, true);
  } else {
    session.currentBettingIndex += 1;
    setInteractable(minusButton, true);
  }
  // Must come before the clamp: last is -1 here, and std::clamp needs a lower bound that is not
  // above the upper one.
  if (tables.empty()) {
    setInteractable(minusButton, false);
    setInteractable(plusButton, false);
    session.currentBettingIndex = 0;
    return;
  }
  // With three tables, stepping up from 2 gives 3, which comes back to 2 and turns plus off.
  session.currentBettingIndex = std::clamp(session.currentBettingIndex, 0, last);
  setInteractable(minusButton, session.currentBettingIndex > 0);
  setInteractable(plusButton, session.currentBettingIndex < last);
  makeTableCurrent(session, tables[static_cast<size_t>(session.currentBettingIndex)]);
}

}  // namespace ludo
