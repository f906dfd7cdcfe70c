#include "online/MatchEntryFee_RMG.h"

#include "core/GameManager.h"
#include "engine/Log.h"
#include "online/PlayFabManager.h"
#include "rest/APIManager.h"

namespace ludo {

void MatchEntryFee_RMG::awake() {
  // Asked while the scene is built, before the match components start: they
  // take a match without a room (the bots' after the lonely wait) for an
  // offline one, and that match pays its fee as a standard one does.
  const auto& session = GameManager::Instance();
  if (session.offlineMode || !session.currentBetting) return;
  if (session.coinsCount < session.currentBetAmount) {
    engine::debugLog("The coins do not cover the entry fee; the match is played without it");
    return;
  }
  auto* online = session.playfabManager;
  if (online == nullptr || online->apiManager == nullptr) {
    engine::debugLog("No REST client on this device: the entry fee is not taken");
    return;
  }
  online->apiManager->DeductCoins(session.currentBetAmount, session.currentBetting->id);
}

}  // namespace ludo
