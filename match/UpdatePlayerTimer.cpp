/*
 * Runs a turn clock whose sole record of time is the ring's fill amount, so refilling the ring
 * restarts the turn. While not held, update() drains the ring, starts the warning and, at zero,
 * handles the time-out, in that order. The time-out works through session flags: it sets
 * stopTimer, and an online master reads CheckPlayer and Response to decide between asking the
 * devices and passing the turn.
 */
#include "match/UpdatePlayerTimer.h"

#include "core/GameManager.h"
#include "engine/AudioSource.h"
#include "engine/Device.h"
#include "engine/Image.h"
#include "engine/Object.h"
#include "match/GameGUIController.h"
#include "platform/rooms/RoomClient.h"
#include "room/CurrentRoom.h"
#include "room/RoomEventCodes.h"

namespace ludo {

namespace {
// A share of the ring, not seconds: with a 20 second turn the warning starts once fewer than 5
// seconds are left.
constexpr float kWarningShare = 0.25f;
}  // namespace

void UpdatePlayerTimer::Pause() {
  paused = true;
  stopWarning();
}

void UpdatePlayerTimer::restartTimer() {
  paused = false;
  if (timer != nullptr) timer->setFillAmount(1);
}

void UpdatePlayerTimer::onEnable() {
  if (timer == nullptr) timer = gameObject().getComponentInChildren<engine::Image>(engine::Search::IncludeInactive);
}

void UpdatePlayerTimer::onDisable() {
  if (timer != nullptr) timer->setFillAmount(1);
  paused = false;
  stopWarning();
}

void UpdatePlayerTimer::stopWarning() {
  if (!audioSources.empty() && audioSources[0] != nullptr) audioSources[0]->stop();
}

void UpdatePlayerTimer::update() {
  if (paused || timer == nullptr) return;
  // The clock stands still while the connection-wait overlay is up.
  if (WaitingCanvas != nullptr && WaitingCanvas->activeInHierarchy()) return;

  auto& session = GameManager::Instance();
  // Read afresh before the offline extra is added; adding it to last frame's value would lengthen
  // the turn without end.
  playerTime = session.playerTime;
  if (session.offlineMode) playerTime += static_cast<float>(session.cueTime);
  // A turn length of zero or less empties the ring at once instead of being divided by. With 20
  // seconds, a frame of 0.02 seconds takes 0.001 off the ring.
  if (playerTime > 0)
    timer->setFillAmount(timer->fillAmount() - static_cast<float>(device().time().deltaTime()) / playerTime);
  else
    timer->setFillAmount(0);

  if (timer->fillAmount() < kWarningShare && !timeSoundsStarted) {
    if (!audioSources.empty() && audioSources[0] != nullptr) audioSources[0]->play();
    timeSoundsStarted = true;
  }
  if (timer->fillAmount() != 0) return;

  // Time-out: repeated every frame while the ring stays empty, so an online
  // master keeps checking until every device has answered.
  stopWarning();
  session.stopTimer = true;
  auto* gui = GUIController != nullptr ? GUIController->getComponent<GameGUIController>() : nullptr;
  if (session.offlineMode || session.LocalMode || session.LetPlayOffline) {
    if (gui != nullptr) gui->SendFinishTurn();
    return;
  }
  auto* room = roomClient();
  if (room != nullptr && room->isMasterClient()) {
    // Cleared once the event is raised, so the following frames do not raise it again while
    // Response is awaited.
    if (session.CheckPlayer) {
      room->raiseEvent(eventCode(EnumPhoton::CheckPlayer), protocol::Value{}, protocol::Receivers::All);
      session.CheckPlayer = false;
    }
    if (session.Response && gui != nullptr) gui->SendFinishTurn();
  } else {
    session.CheckPlayer = false;
  }
}

}  // namespace ludo
