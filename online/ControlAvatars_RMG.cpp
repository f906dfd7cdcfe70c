/*
 * Turns the standard waiting screen into the real-money one by clearing its five rules and
 * overriding the session, manager and registration lookups; the inherited flow does the rest.
 */
#include "online/ControlAvatars_RMG.h"

#include "core/GameManager_RMG.h"
#include "online/PhotonNetworkManager_RMG.h"

namespace ludo {

ControlAvatars_RMG::ControlAvatars_RMG() {
  rules.twoSeatsFromSetup = false;
  rules.cancelShownOnReset = false;
  rules.indicatorsFollowSeats = false;
  rules.logsPrivateCode = false;
  rules.failedJoinShowsWindow = false;
}

SessionFields& ControlAvatars_RMG::session() const { return GameManager_RMG::Instance(); }

RoomManagerBase* ControlAvatars_RMG::roomManager() const {
  return GameManager_RMG::Instance().photonNetworkManager_RMG;
}

// The downcast holds because callers pass only `this` or null; null clears the registration only
// while it is still this screen.
void ControlAvatars_RMG::registerIn(ControlAvatars* screen) {
  auto& session = GameManager_RMG::Instance();
  if (screen != nullptr || session.controlAvatars == this)
    session.controlAvatars = static_cast<ControlAvatars_RMG*>(screen);
}

void ControlAvatars_RMG::start() {
  // The scene may have registered another screen since this one woke.
  registerIn(this);
  ControlAvatars::start();
}

void ControlAvatars_RMG::cancelGameInvoke() { cancelGame(); }

}  // namespace ludo
