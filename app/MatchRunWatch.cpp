/*
 * Mirrors the match screen into the run's record: the finish lists are refilled on each update,
 * while the result window's opening is noted once and its time then drives the stop.
 */
#include "app/MatchRunWatch.h"

#include <algorithm>

#include "app/MatchRun.h"
#include "engine/Device.h"
#include "match/GameGUIController.h"
#include "match/PlayerObject.h"

namespace ludo {

void MatchRunWatch::update() {
  record_.finishOrder.clear();
  record_.finishSeats.clear();
  for (const auto& seat : gui_.playersFinished) {
    record_.finishOrder.push_back(seat->id);
    // A finisher not found in playerObjects gets -1, which keeps finishSeats the same length as
    // finishOrder.
    const auto it = std::find(gui_.playerObjects.begin(), gui_.playerObjects.end(), seat);
    record_.finishSeats.push_back(it == gui_.playerObjects.end() ? -1
                                                                 : static_cast<int>(it - gui_.playerObjects.begin()));
  }
  const double now = device().time().time();
  if (gui_.FinishWindowActive && !record_.resultWindowOpened) {
    record_.resultWindowOpened = true;
    record_.resultWindowOpenedAt = now;
  }
  if (stop_ == StopAtResult::Yes && record_.resultWindowOpened && now - record_.resultWindowOpenedAt >= kResultHold)
    device().requestQuit(0);
}

}  // namespace ludo
