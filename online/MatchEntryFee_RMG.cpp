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
  // The menu's REST component takes the fee and, at the end, the result, as in the standard match start.
  auto* online = session.playfabManager;
  if (online != nullptr && online->apiManager == nullptr) online->apiManager = APIManager::instance();
  if (session.offlineMode || !session.currentBetting) return;
  if (session.coinsCount < session.currentBetAmount) {
    engine::debugLog("The coins do not cover the entry fee; the match is played without it");
    return;
  }
  APIManager* api = online != nullptr ? online->apiManager : nullptr;
  if (api == nullptr) {
    engine::debugLog("No REST client on this device: the entry fee is not taken");
    return;
  }
  api->DeductCoins(session.currentBetAmount, session.currentBetting->id);
}

}  // namespace ludo
